// The bus drives like a bus with its default tuning: it settles at its top
// speed, stops in a bus's distance and then stays put, climbs a gentle ramp
// and holds on it, and turns on a bus's circle, to the side it is steered.
// The measured figures are written to the test log as properties.
#include <gtest/gtest.h>

#include <cmath>

#include "bus_scene.h"

using namespace bg;
using namespace bg::testing;

namespace {

TEST(BusHandling, SettlesAtItsTopSpeedOnTheFlat) {
  BusScene s;
  s.bus.StartEngine();
  s.drive(1, 0, 0, 10);
  const float after10 = s.kmh();
  s.drive(1, 0, 0, 20);
  const float top = s.kmh();
  ::testing::Test::RecordProperty("speed_after_10s_kmh", std::to_string(after10));
  ::testing::Test::RecordProperty("top_speed_kmh", std::to_string(top));
  EXPECT_GT(after10, 35);  // a bus, not a sports car, but not a snail either
  EXPECT_LT(after10, s.bus.topSpeedKmh);
  EXPECT_NEAR(top, s.bus.topSpeedKmh, 0.03f * s.bus.topSpeedKmh);
  EXPECT_NEAR(s.busObject.position().x, 0, 0.2f);  // straight ahead
}

TEST(BusHandling, StopsFromTopSpeedAndStaysAtRest) {
  BusScene s;
  s.bus.StartEngine();
  s.drive(1, 0, 0, 30);
  const Vec3 brakeAt = s.busObject.position();
  s.bus.setInputs(0, 1, 0);
  int frames = 0;
  while (s.kmh() > 0.05f && frames < 1000) {
    s.step();
    ++frames;
  }
  const float distance = glm::length(s.busObject.position() - brakeAt);
  ::testing::Test::RecordProperty("stopping_distance_m", std::to_string(distance));
  EXPECT_GT(distance, 15);
  EXPECT_LT(distance, 35);
  // Brake released, engine idling: no creep and no jitter.
  s.drive(0, 0, 0, 1);
  const Vec3 rest = s.busObject.position();
  const Quat turn = s.busObject.rotation();
  s.drive(0, 0, 0, 20);
  EXPECT_LT(glm::length(s.busObject.position() - rest), 0.01f);
  EXPECT_NEAR(std::fabs(glm::dot(s.busObject.rotation(), turn)), 1, 1e-5);
}

TEST(BusHandling, ClimbsAGentleRampAndHoldsOnIt) {
  BusScene s;
  // A 6 % ramp rising along +Z from z = 40, long enough to keep climbing.
  const float grade = 0.06f, length = 400;
  const float angle = std::atan(grade);
  GameObject& ramp = s.object("Ramp", Vec3(0));
  ramp.setRotation(glm::angleAxis(-angle, Vec3(1, 0, 0)));
  ramp.setPosition(Vec3(0, 0, 40) + ramp.rotation() * Vec3(0, -0.5f, length / 2));
  s.collider(ramp, Collider::Shape::Box, Vec3(20, 1, length), false);
  s.bus.StartEngine();
  s.drive(1, 0, 0, 25);
  const float climbing = s.kmh();
  const float height = s.busObject.position().y;
  ::testing::Test::RecordProperty("speed_on_6pc_ramp_kmh", std::to_string(climbing));
  EXPECT_GT(height, 5);  // well up the ramp
  EXPECT_GT(climbing, 40);
  s.drive(0, 1, 0, 6);
  s.drive(0, 0, 0, 1);
  const Vec3 held = s.busObject.position();
  s.drive(0, 0, 0, 20);
  EXPECT_LT(glm::length(s.busObject.position() - held), 0.02f);
  // And pulls away uphill again.
  s.drive(1, 0, 0, 5);
  EXPECT_GT(s.kmh(), 10);
}

struct TurnCase {
  const char* name;
  float steer;
};

class BusTurning : public ::testing::TestWithParam<TurnCase> {};

TEST_P(BusTurning, TurnsOnABusCircleToTheSideSteered) {
  BusScene s;
  s.bus.StartEngine();
  // Walking pace: a gentle throttle the bus holds at about 8 km/h.
  auto cruise = [&](float steer, int frames) {
    for (int i = 0; i < frames; ++i) {
      s.bus.setInputs(std::clamp((8 - s.kmh()) * 0.2f, 0.0f, 1.0f), 0, steer);
      s.step();
    }
  };
  cruise(0, 300);
  cruise(GetParam().steer, 100);  // into the turn
  // One full circle: its diameter from the extent of the path.
  Vec3 lo(1e9f), hi(-1e9f);
  float firstX = s.busObject.position().x;
  for (int i = 0; i < 2500; ++i) {
    cruise(GetParam().steer, 1);
    lo = glm::min(lo, s.busObject.position());
    hi = glm::max(hi, s.busObject.position());
  }
  const float radius = 0.25f * ((hi.x - lo.x) + (hi.z - lo.z));
  ::testing::Test::RecordProperty("turning_radius_m", std::to_string(radius));
  EXPECT_GT(radius, 8);
  EXPECT_LT(radius, 13);
  // The circle lies on the side steered towards: right is +X.
  const float centreX = 0.5f * (lo.x + hi.x);
  EXPECT_GT((centreX - firstX) * GetParam().steer, 0);
  EXPECT_GT(s.busObject.up().y, 0.99f);  // upright all the way
}

INSTANTIATE_TEST_SUITE_P(Sides, BusTurning, ::testing::Values(TurnCase{"Right", 1}, TurnCase{"Left", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
