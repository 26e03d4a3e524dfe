// The bus's wheel rays in a town of road pieces (colliders of parts: slabs
// that overlap where a piece bends, kerbs and pavements), 600 pieces on a
// 2.4 km by 2.4 km grid over a grass field.
//
// BM_WheelRays: one physics step's four wheel rays under a bus that moves
// along a street, cast one by one through the whole broadphase (plain) or
// through the area gathered once for the step (area), as the bus's wheels
// cast them. BM_BusStepInTown: a whole fixed physics step with the bus
// driving 2.4 km down the street at x = 50 (a fixed number of steps, so that
// it stays in town).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/solid_ray.h"
#include "platform/vehicle/bus_vehicle.h"

using namespace bg;

namespace {

// A street piece 100 m long (road, kerbs and pavements: 7 parts) or a bend
// (three turned slabs and their kerbs: 21 parts), as the level tools write them.
void addPiece(Engine& e, Vec3 at, bool bend) {
  auto& piece = e.createObject(bend ? "Curve" : "Street");
  piece.setPosition(at);
  auto& c = piece.addComponent<Collider>();
  const auto part = [&](Vec3 centre, Vec3 size, float yaw) {
    c.partCenters.push_back(centre);
    c.partSizes.push_back(size);
    c.partYaws.push_back(yaw);
  };
  if (!bend) {
    part(Vec3(0, 0.01f, 0), Vec3(10, 0.02f, 100), 0);
    for (float side : {-1.f, 1.f}) {
      part(Vec3(side * 5.15f, 0.075f, 0), Vec3(0.3f, 0.15f, 100), 0);
      part(Vec3(side * 7, 0.075f, 0), Vec3(3.4f, 0.15f, 100), 0);
      part(Vec3(side * 8.85f, 0.45f, 0), Vec3(0.3f, 0.9f, 100), 0);
    }
    return;
  }
  for (int i = 0; i < 3; ++i) {
    const float yaw = -15.f - 30.f * float(i);
    const float a = glm::radians(yaw);
    const Vec3 centre(20 * std::sin(a) + 10, 0.01f, 20 * std::cos(a) - 10);
    part(centre, Vec3(11.2f, 0.02f, 24.2f), yaw);
    for (float side : {-1.f, 1.f}) {
      const Vec3 out(std::cos(a) * side * 5.75f, 0, -std::sin(a) * side * 5.75f);
      part(centre + out + Vec3(0, 0.45f, 0), Vec3(0.3f, 0.9f, 23.7f), yaw);
      part(centre + out * 1.3f + Vec3(0, 0.075f, 0), Vec3(3.4f, 0.15f, 23.7f), yaw);
    }
    part(centre + Vec3(0, 0.2f, 0), Vec3(0.2f, 0.4f, 0.2f), yaw);  // a bollard on the island
    part(centre + Vec3(0, 0.5f, 0), Vec3(0.3f, 1, 0.3f), yaw);
    part(centre + Vec3(0, 0.8f, 0), Vec3(0.1f, 1.6f, 0.1f), yaw);
    part(centre + Vec3(0.4f, 0.1f, 0), Vec3(0.2f, 0.2f, 0.2f), yaw);
  }
}

struct Town {
  Engine e;
  Town() {
    auto& ground = e.createObject("Ground");
    ground.setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<Collider>().size = Vec3(4000, 1, 4000);
    for (int i = -12; i < 12; ++i)
      for (int j = -12; j < 13; ++j) addPiece(e, Vec3(i * 100 + 50, 0, j * 100), i != 0 && (i + j) % 3 == 0);
  }
};

void BM_WheelRays(benchmark::State& state) {
  const bool area = state.range(0) != 0;
  Town town;
  town.e.frame(0);  // the colliders join the world
  auto& physics = physics::PhysicsSystem::of(town.e);
  for (int i = 0; i < 3; ++i) physics.fixedStep(0.02f);  // statics settle into the broadphase's resting tree
  const btCollisionWorld& world = physics.world().dynamics();
  physics::SolidRayArea rays(world, nullptr);
  float z = -400;
  long hits = 0;
  for (auto _ : state) {
    // A bus 12 m long and 2.5 m wide at 15 m/s along the street at x = 50.
    z = z > 400 ? -400 : z + 0.3f;
    const btVector3 wheels[] = {{48.8f, 1, z - 4}, {51.2f, 1, z - 4}, {48.8f, 1, z + 3}, {51.2f, 1, z + 3}};
    const btVector3 down(0, -1.1f, 0);
    if (area) rays.gather(btVector3(48.6f, -0.2f, z - 4.2f), btVector3(51.4f, 1.2f, z + 3.2f));
    for (const btVector3& w : wheels) {
      const physics::RayHit hit = area ? rays.cast(w, w + down) : physics::castSolidRay(world, w, w + down, nullptr);
      hits += hit.object != nullptr;
    }
  }
  state.counters["hits/step"] = double(hits) / double(state.iterations());
  state.counters["plain/step"] = double(rays.plainRays()) / double(state.iterations());
}

void BM_BusStepInTown(benchmark::State& state) {
  Town town;
  Engine& e = town.e;
  auto& busObject = e.createObject("Bus");
  busObject.setTag("Player");
  busObject.setPosition(Vec3(50, 1.2f, -1180));
  busObject.addComponent<Rigidbody>().mass = 10000;
  auto& body = busObject.addComponent<Collider>();
  body.size = Vec3(2.5f, 3, 12);
  body.center = Vec3(0, 0.9f, 0);
  auto& bus = busObject.addComponent<BusVehicle>();
  e.frame(0);
  bus.StartEngine();
  bus.setInputs(0.6f, 0, 0);
  auto& physics = physics::PhysicsSystem::of(e);
  for (int i = 0; i < 300; ++i) physics.fixedStep(0.02f);  // under way, broadphase settled
  for (auto _ : state) physics.fixedStep(0.02f);
  state.counters["km/h"] = bus.forwardSpeed() * 3.6;
  state.counters["z"] = busObject.position().z;
}

}  // namespace

BENCHMARK(BM_WheelRays)->ArgName("area")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusStepInTown)->Iterations(5000)->Unit(benchmark::kMicrosecond);
