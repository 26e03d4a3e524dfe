// Trigger volumes: enter, stay and exit in the right steps, once each, on both
// sides, for dynamic and kinematic bodies; nothing while time stands still, and
// nothing more from objects that left the world.
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/content/types.h"

using namespace bg;
using namespace bg::testing;

namespace {

// A 1 m ball crossing a volume centred at z = 10 along +Z at 5 m/s (0.1 m a
// step), starting off the grid so no step lands exactly on a boundary.
constexpr float kStart = 0.05f;
constexpr float kPerStep = 0.1f;
constexpr float kBallRadius = 0.5f;

struct Crossing {
  const char* name;
  Collider::Shape shape;
  Vec3 size;  // box size; spheres and capsules take radius = size.x / 2, height = size.y
  float nearZ, farZ;  // the volume's extent along the path
  bool kinematic;
};

// The frame whose pre-step position first satisfies `cond`, frames counted from 1.
template <class F>
int firstFrame(F cond) {
  for (int k = 1; k < 1000; ++k)
    if (cond(kStart + kPerStep * float(k - 1))) return k;
  return -1;
}

class TriggerCrossing : public ::testing::TestWithParam<Crossing> {};

TEST_P(TriggerCrossing, EntersStaysAndExitsOnceInTheRightSteps) {
  const Crossing& c = GetParam();
  PhysicsScene s;
  GameObject& volume = s.object("Volume", Vec3(0, 0, 10));
  s.collider(volume, c.shape, c.size, true);
  s.record(volume);
  GameObject& ball = s.object("Ball", Vec3(0, 0, kStart));
  s.collider(ball, Collider::Shape::Sphere, Vec3(2 * kBallRadius), false);
  Rigidbody& rb = s.body(ball, c.kinematic);
  s.record(ball);
  if (!c.kinematic) rb.setVelocity(Vec3(0, 0, kPerStep / 0.02f));

  for (int k = 1; k <= 200; ++k) {
    if (c.kinematic) ball.setPosition(Vec3(0, 0, kStart + kPerStep * float(k - 1)));
    s.step();
  }
  const int enter = firstFrame([&](float z) { return z + kBallRadius > c.nearZ; });
  const int exit = firstFrame([&](float z) { return z - kBallRadius > c.farZ; });
  for (const char* side : {"Volume", "Ball"}) {
    SCOPED_TRACE(side);
    const auto enters = s.log.of(side, "enter");
    const auto exits = s.log.of(side, "exit");
    const auto stays = s.log.of(side, "stay");
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].frame, enter);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].frame, exit);
    ASSERT_EQ(int(stays.size()), exit - enter - 1);  // every step in between, and only those
    for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i].frame, enter + 1 + int(i));
    EXPECT_EQ(enters[0].other, std::string(side) == "Volume" ? "Ball" : "Volume");
  }
  EXPECT_EQ(s.log.count("Ball", "hit"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerCrossing,
    ::testing::Values(Crossing{"DynamicBox", Collider::Shape::Box, Vec3(2, 2, 2), 9, 11, false},
                      Crossing{"KinematicBox", Collider::Shape::Box, Vec3(2, 2, 2), 9, 11, true},
                      Crossing{"DynamicSphere", Collider::Shape::Sphere, Vec3(2, 2, 2), 9, 11, false},
                      Crossing{"KinematicSphere", Collider::Shape::Sphere, Vec3(2, 2, 2), 9, 11, true},
                      // Upright capsule: 1 m across in the ground plane.
                      Crossing{"DynamicCapsule", Collider::Shape::Capsule, Vec3(1, 3, 1), 9.5f, 10.5f, false},
                      Crossing{"KinematicCapsule", Collider::Shape::Capsule, Vec3(1, 3, 1), 9.5f, 10.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic ball sitting inside a volume, for the tests below.
struct InsideVolume : ::testing::Test {
  PhysicsScene s;
  GameObject& volume = s.object("Volume", Vec3(0, 0, 0));
  GameObject& ball = s.object("Ball", Vec3(0, 0, 0));
  void SetUp() override {
    s.collider(volume, Collider::Shape::Box, Vec3(4, 4, 4), true);
    s.record(volume);
    s.collider(ball, Collider::Shape::Sphere, Vec3(1), false);
    s.body(ball, true);
    s.record(ball);
    s.step(3);
    ASSERT_EQ(s.log.count("Ball", "enter"), 1);
    ASSERT_EQ(s.log.count("Ball", "stay"), 2);
    s.log.events.clear();
  }
};

TEST_F(InsideVolume, NothingHappensAtTimeScaleZero) {
  s.engine.setTimeScale(0);
  ball.setPosition(Vec3(0, 0, 20));  // moved out while time stands still
  s.step(50);
  EXPECT_TRUE(s.log.events.empty());
  s.engine.setTimeScale(1);
  s.step();
  EXPECT_EQ(s.log.count("Ball", "exit"), 1);
  EXPECT_EQ(s.log.count("Volume", "exit"), 1);
}

TEST_F(InsideVolume, SlowMotionStepsFiveTimesLess) {
  s.engine.setTimeScale(0.2f);
  s.step(50);
  EXPECT_EQ(s.log.count("Ball", "stay"), 10);
}

TEST_F(InsideVolume, ADeactivatedObjectLeavesWithoutAnExit) {
  for (GameObject* leaving : {&ball, &volume}) {
    SCOPED_TRACE(leaving->name());
    leaving->SetActive(false);
    s.step(5);
    EXPECT_TRUE(s.log.events.empty());
    // Back on, it enters afresh.
    leaving->SetActive(true);
    s.step(2);
    EXPECT_EQ(s.log.count("Ball", "enter"), 1);
    EXPECT_EQ(s.log.count("Volume", "stay"), 1);
    s.log.events.clear();
  }
}

TEST_F(InsideVolume, ADisabledColliderLeavesWithoutAnExit) {
  volume.GetComponent<Collider>()->setEnabled(false);
  s.step(5);
  EXPECT_TRUE(s.log.events.empty());
}

TEST_F(InsideVolume, ADestroyedObjectGivesNoFurtherEvents) {
  // The destroy takes effect at the end of the frame; the object is already
  // out of the events of that frame's step.
  s.engine.Destroy(ball);
  s.step(5);
  EXPECT_TRUE(s.log.events.empty());
}

// A hook that switches the other side off: the other side hears nothing more,
// not even the rest of the event that switched it off.
struct Deactivator : Component {
  void OnTriggerEnter(GameObject& other) override { other.SetActive(false); }
};

TEST(TriggerDelivery, AnObjectSwitchedOffByAHookHearsNoMore) {
  PhysicsScene s;
  GameObject& volume = s.object("Volume", Vec3(0, 0, 0));
  s.collider(volume, Collider::Shape::Box, Vec3(4, 4, 4), true);
  volume.addComponent<Deactivator>();
  GameObject& ball = s.object("Ball", Vec3(0, 0, 0));
  s.collider(ball, Collider::Shape::Sphere, Vec3(1), false);
  s.body(ball, false);
  s.record(ball);
  s.step(5);
  EXPECT_FALSE(ball.activeSelf());
  EXPECT_TRUE(s.log.events.empty());
}

// A content fault in one hook is reported and ends only that call.
struct Faulty : Component {
  void OnTriggerEnter(GameObject&) override { throw ContentError("missing thing"); }
};

TEST(TriggerDelivery, AFaultInOneHookDoesNotStopTheOthers) {
  PhysicsScene s;
  GameObject& volume = s.object("Volume", Vec3(0, 0, 0));
  s.collider(volume, Collider::Shape::Sphere, Vec3(4), true);
  volume.addComponent<Faulty>();
  s.record(volume);
  GameObject& ball = s.object("Ball", Vec3(0, 0, 0));
  s.collider(ball, Collider::Shape::Sphere, Vec3(1), false);
  s.body(ball, true);
  s.record(ball);
  s.step(2);
  EXPECT_EQ(s.engine.faultCount(), 1);
  EXPECT_EQ(s.log.count("Volume", "enter"), 1);
  EXPECT_EQ(s.log.count("Ball", "enter"), 1);
  EXPECT_EQ(s.log.count("Volume", "stay"), 1);
}

TEST(TriggerDelivery, AnUnknownShapeWordIsAContentFault) {
  PhysicsScene s;
  GameObject& o = s.object("Odd", Vec3(0));
  registerPhysicsTypes();
  const TypeInfo* t = Registry::instance().find("Collider");
  ASSERT_TRUE(t);
  Component& c = t->create(o);
  *static_cast<std::string*>(t->field("shape")->address(&c)) = "cube";
  s.step();
  EXPECT_EQ(s.engine.faultCount(), 1);
  EXPECT_FALSE(static_cast<Collider&>(c).inWorld());
}

}  // namespace
