// Contacts between solid bodies: one begin and one end per touch, on both
// sides, and no flicker while a body rests on the ground.
#include <gtest/gtest.h>

#include "physics_scene.h"

using namespace bg;
using namespace bg::testing;

namespace {

TEST(Contacts, APushedCrateTouchesAKinematicCarOnceAndLetsGoOnce) {
  PhysicsScene s;
  s.ground();
  GameObject& crate = s.object("Crate", Vec3(0, 1, 0));
  s.collider(crate, Collider::Shape::Box, Vec3(2), false);
  Rigidbody& rb = s.body(crate, false, 500, true);
  rb.setFreezeRotation(true);  // pressed on the car, it would tip and lift off the ground
  s.record(crate);
  GameObject& car = s.object("Car", Vec3(0, 1, 8));
  s.collider(car, Collider::Shape::Box, Vec3(2, 2, 4), false);
  s.body(car, true);
  s.record(car);
  auto push = [&](float vz, int steps) {
    for (int i = 0; i < steps; ++i) {
      Vec3 v = rb.velocity();
      v.z = vz;
      rb.setVelocity(v);
      s.step();
    }
  };
  push(3, 150);  // reaches the car after about 1.7 s and keeps pressing on it
  push(-3, 50);  // backs off
  EXPECT_EQ(s.log.count("Crate", "hit"), 2);  // the ground, then the car
  ASSERT_EQ(s.log.count("Car", "hit"), 1);
  ASSERT_EQ(s.log.count("Car", "unhit"), 1);
  EXPECT_EQ(s.log.of("Car", "hit")[0].other, "Crate");
  const int hit = s.log.of("Car", "hit")[0].frame;
  const int unhit = s.log.of("Car", "unhit")[0].frame;
  EXPECT_GT(hit, 50);
  EXPECT_LT(hit, 100);
  EXPECT_GT(unhit, 150);
  EXPECT_LT(unhit, 160);
  // The crate heard the same touch, and never let go of the ground.
  ASSERT_EQ(s.log.count("Crate", "unhit"), 1);
  EXPECT_EQ(s.log.of("Crate", "unhit")[0].other, "Car");
  EXPECT_EQ(s.log.count("Ground", "unhit"), 0);
  EXPECT_EQ(s.log.count("Crate", "stay"), 0);  // solid contacts have no stay
}

TEST(Contacts, KinematicAndStaticSolidsNeverTouch) {
  PhysicsScene s;
  s.ground();
  GameObject& car = s.object("Car", Vec3(0, 0.5f, 0));  // sunk into the ground
  s.collider(car, Collider::Shape::Box, Vec3(2), false);
  s.body(car, true);
  s.record(car);
  s.step(10);
  EXPECT_TRUE(s.log.events.empty());
}

}  // namespace
