// One fixed physics step (Bullet step, pose sync and event delivery) with the
// bus driving a wide circle through a field of T static trigger volumes.
// Static volumes stay out of Bullet's per-step loops, so the cost should grow
// far slower than T.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"

using namespace bg;

namespace {

struct EventCounter : Component {
  long events = 0;
  void OnTriggerEnter(GameObject&) override { ++events; }
  void OnTriggerStay(GameObject&) override { ++events; }
  void OnTriggerExit(GameObject&) override { ++events; }
};

void addCollider(GameObject& o, Collider::Shape shape, Vec3 size, bool trigger) {
  auto& c = o.addComponent<Collider>();
  c.shape = shape;
  c.size = size;
  c.radius = size.x / 2;
  c.height = size.y;
  c.isTrigger = trigger;
}

void BM_PhysicsStep(benchmark::State& state) {
  const int volumes = int(state.range(0));
  Engine e;
  // 1 km by 1 km of road in 50 m tiles.
  for (int i = -10; i < 10; ++i)
    for (int j = -10; j < 10; ++j) {
      auto& tile = e.createObject("Road");
      tile.setPosition(Vec3(i * 50 + 25, -0.5f, j * 50 + 25));
      addCollider(tile, Collider::Shape::Box, Vec3(50, 1, 50), false);
    }
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> place(-480, 480);
  const Collider::Shape shapes[] = {Collider::Shape::Box, Collider::Shape::Sphere, Collider::Shape::Capsule};
  for (int i = 0; i < volumes; ++i) {
    auto& v = e.createObject("Volume");
    v.setTag("CheckPoint");
    v.setPosition(Vec3(place(rng), 1.5f, place(rng)));
    addCollider(v, shapes[i % 3], Vec3(4, 4, 4), true);
  }
  auto& busObject = e.createObject("Bus");
  busObject.setTag("Player");
  busObject.setPosition(Vec3(0, 1.2f, 0));
  busObject.addComponent<Rigidbody>().mass = 10000;
  auto& body = busObject.addComponent<Collider>();
  body.size = Vec3(2.5f, 3, 12);
  body.center = Vec3(0, 0.9f, 0);
  auto& bus = busObject.addComponent<BusVehicle>();
  auto& counter = busObject.addComponent<EventCounter>();
  e.frame(0);  // wake everything
  bus.StartEngine();
  bus.setInputs(1, 0, 0.25f);
  auto& physics = physics::PhysicsSystem::of(e);
  for (int i = 0; i < 500; ++i) physics.fixedStep(0.02f);  // up to speed, broadphase settled

  counter.events = 0;
  for (auto _ : state) physics.fixedStep(0.02f);
  state.counters["events/step"] = double(counter.events) / double(state.iterations());
  state.counters["km/h"] = bus.forwardSpeed() * 3.6;
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

namespace {

// A town's worth of static pieces, each one collider of 16 boxes (a road piece
// with its kerbs and pavements), in `kinds` different layouts repeated, under
// one switched-off root.
GameObject& buildTown(Engine& e, int pieces, int kinds) {
  GameObject& root = e.createObject("Town", nullptr, false);
  for (int i = 0; i < pieces; ++i) {
    GameObject& piece = e.createObject("Piece", &root);
    piece.setPosition(Vec3(float(i % 20) * 40, 0, float(i / 20) * 40));
    auto& c = piece.addComponent<Collider>();
    const float kind = float(i % kinds);
    for (int p = 0; p < 16; ++p) {
      c.partCenters.push_back(Vec3(float(p % 4) * 8 - 12, 0.1f, float(p / 4) * 8 - 12));
      c.partSizes.push_back(Vec3(8, 0.2f + 0.01f * kind, 8));
      c.partYaws.push_back(float(p) * 5);
    }
  }
  return root;
}

constexpr int kTownPieces = 200;

// Switching a town on: every piece's collider joins the world. Repeated
// layouts build their shape once.
void BM_CollidersJoin(benchmark::State& state) {
  const int kinds = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto e = std::make_unique<Engine>();
    GameObject& town = buildTown(*e, kTownPieces, kinds);
    state.ResumeTiming();
    town.SetActive(true);
    e->frame(0);  // the new objects wake, and their colliders join
    state.PauseTiming();
    if (!town.GetChild(0)->GetComponent<Collider>()->inWorld()) state.SkipWithError("the town did not join");
    e.reset();
    state.ResumeTiming();
  }
  state.counters["colliders"] = kTownPieces;
}

// Switching the same town off and on again: shapes built before are kept.
void BM_CollidersRejoin(benchmark::State& state) {
  Engine e;
  GameObject& town = buildTown(e, kTownPieces, kTownPieces);
  town.SetActive(true);
  e.frame(0);
  for (auto _ : state) {
    town.SetActive(false);
    town.SetActive(true);
  }
  if (!town.GetChild(0)->GetComponent<Collider>()->inWorld()) state.SkipWithError("the town did not join");
  state.counters["colliders"] = kTownPieces;
}

}  // namespace

BENCHMARK(BM_CollidersJoin)->ArgName("kinds")->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CollidersRejoin)->Unit(benchmark::kMicrosecond);
