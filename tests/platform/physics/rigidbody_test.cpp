// Rigid bodies: freezes, impulses against set velocities, the kinematic switch,
// and dynamic poses flowing back to the objects.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/error.h"

#include "../ui/trace_capture.h"
#include "physics_scene.h"

using namespace bg;
using namespace bg::testing;

namespace {

struct Falling : ::testing::Test {
  PhysicsScene s;
  GameObject& box = s.object("Box", Vec3(0, 10, 0));
  Rigidbody* rb = nullptr;
  void SetUp() override {
    s.collider(box, Collider::Shape::Box, Vec3(1), false);
    rb = &s.body(box, false, 2, true);
    s.step();
  }
};

struct FreezeCase {
  const char* name;
  int constraints;
  bool freezeRotation;
  Vec3 moves;  // 1 on each axis the body may move along after a diagonal impulse
};

class Freezes : public Falling, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezes, HoldTheFrozenAxesUnderGravityAndImpulse) {
  const FreezeCase& c = GetParam();
  rb->setConstraints(c.constraints);
  rb->setFreezeRotation(c.freezeRotation);
  const Vec3 start = box.position();
  const Quat turn = box.rotation();
  // An off-centre push would spin the box; a central one with angular speed set too.
  rb->AddImpulse(Vec3(4, 4, 4));
  rb->setAngularVelocity(Vec3(1, 2, 3));
  s.step(50);
  const Vec3 moved = box.position() - start;
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    if (c.moves[axis] == 0) {
      EXPECT_NEAR(moved[axis], 0, 1e-5);
    } else {
      EXPECT_GT(std::fabs(moved[axis]), 0.5f);
    }
  }
  if (c.freezeRotation) {
    EXPECT_NEAR(std::fabs(glm::dot(box.rotation(), turn)), 1, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Constraints, Freezes,
                         ::testing::Values(FreezeCase{"All", kFreezePosition, true, Vec3(0, 0, 0)},
                                           FreezeCase{"YOnly", kFreezePositionY, false, Vec3(1, 0, 1)},
                                           FreezeCase{"XAndZ", kFreezePositionX | kFreezePositionZ, true, Vec3(0, 1, 0)},
                                           FreezeCase{"None", kConstraintsNone, false, Vec3(1, 1, 1)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Falling, ReleasingAFreezeLetsTheBodyFallAgain) {
  rb->setConstraints(kFreezePosition);
  rb->setFreezeRotation(true);
  s.step(20);
  const float held = box.position().y;
  rb->setConstraints(kConstraintsNone);
  rb->setFreezeRotation(false);
  s.step(20);
  EXPECT_LT(box.position().y, held - 0.5f);
}

TEST_F(Falling, FreezingStopsAMovingBodyAtOnce) {
  s.step(20);  // falling fast by now
  rb->setConstraints(kFreezePosition);
  const float y = box.position().y;
  s.step(10);
  EXPECT_NEAR(box.position().y, y, 1e-5);
  EXPECT_EQ(rb->velocity(), Vec3(0));
}

// The speed pad's pattern: an impulse, then a velocity, within one event.
struct SpeedPad : Component {
  Vec3 seen{-1};
  void OnTriggerEnter(GameObject& other) override {
    auto& rb = *other.GetComponent<Rigidbody>();
    rb.AddImpulse(Vec3(0, 0, 1) * 3000.0f);
    rb.setVelocity(Vec3(0, 0, 1) * 50.0f);
    seen = rb.velocity();
  }
};

TEST(RigidbodyVelocity, AVelocitySetAfterAnImpulseIsExactlyTheSetVelocity) {
  PhysicsScene s;
  GameObject& pad = s.object("Pad", Vec3(0, 0, 2));
  s.collider(pad, Collider::Shape::Box, Vec3(2), true);
  auto& speedPad = pad.addComponent<SpeedPad>();
  GameObject& ball = s.object("Ball", Vec3(0, 0, 0));
  s.collider(ball, Collider::Shape::Sphere, Vec3(1), false);
  Rigidbody& rb = s.body(ball, false, 10);
  rb.setVelocity(Vec3(0, 0, 5));
  s.step(10);
  EXPECT_EQ(speedPad.seen, Vec3(0, 0, 50));
  EXPECT_EQ(rb.velocity(), Vec3(0, 0, 50));  // nothing else acts on a floating ball
}

TEST(RigidbodyKinematic, HeldUntilSwitchedToDynamicThenFalls) {
  PhysicsScene s;
  GameObject& rock = s.object("Rock", Vec3(0, 5, 0));
  s.collider(rock, Collider::Shape::Sphere, Vec3(1), false);
  Rigidbody& rb = s.body(rock, true, 50, true);
  s.step(50);
  EXPECT_EQ(rock.position(), Vec3(0, 5, 0));
  rb.setKinematic(false);
  s.step(25);  // half a second of free fall: 1.2 m
  EXPECT_NEAR(rock.position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST(RigidbodyKinematic, SwitchingToKinematicHoldsTheBodyWhereItIs) {
  PhysicsScene s;
  GameObject& rock = s.object("Rock", Vec3(0, 5, 0));
  s.collider(rock, Collider::Shape::Sphere, Vec3(1), false);
  Rigidbody& rb = s.body(rock, false, 50, true);
  s.step(10);
  rb.setKinematic(true);
  const Vec3 held = rock.position();
  s.step(30);
  EXPECT_EQ(rock.position(), held);
  EXPECT_EQ(rb.velocity(), Vec3(0));
}

TEST(RigidbodyKinematic, EachSwitchIsTracedOnce) {
  PhysicsScene s;
  GameObject& rock = s.object("Rock", Vec3(0, 5, 0));
  Rigidbody& rb = s.body(rock, true, 50, true);
  s.step();
  TraceCapture trace(s.engine);
  rb.setKinematic(true);  // already kinematic: nothing
  rb.setKinematic(false);
  rb.setKinematic(false);
  rb.setKinematic(true);
  EXPECT_EQ(trace.take("body"), (std::vector<std::string>{
                                    R"({"ev":"body","obj":"/Rock","kinematic":false})",
                                    R"({"ev":"body","obj":"/Rock","kinematic":true})",
                                }));
}

TEST(RigidbodyKinematic, ABodyRestsOnTheGroundAndIsMovedByItsTransform) {
  PhysicsScene s;
  s.ground();
  GameObject& crate = s.object("Crate", Vec3(0, 3, 0));
  s.collider(crate, Collider::Shape::Box, Vec3(1), false);
  Rigidbody& rb = s.body(crate, false, 5, true);
  s.step(200);
  EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
  // Placed elsewhere by code (a marker), it carries on from there.
  crate.setPosition(Vec3(10, 0.5f, 10));
  rb.teleportToTransform();
  s.step(10);
  EXPECT_NEAR(glm::length(crate.position() - Vec3(10, 0.5f, 10)), 0, 0.02f);
}

// A body whose state is no longer a number would poison every pose after it
// without a word: the step stops with the body's path.
TEST(RigidbodyState, ANonFiniteBodyStopsTheStepNamingIt) {
  PhysicsScene s;
  s.ground();
  GameObject& crate = s.object("Crate", Vec3(0, 3, 0));
  s.collider(crate, Collider::Shape::Box, Vec3(1), false);
  Rigidbody& rb = s.body(crate, false, 5, true);
  s.step();
  rb.setVelocity(Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
  try {
    s.step();
    FAIL() << "the step went on";
  } catch (const SimulationError& e) {
    EXPECT_NE(std::string(e.what()).find("/Crate"), std::string::npos) << e.what();
  }
}

}  // namespace
