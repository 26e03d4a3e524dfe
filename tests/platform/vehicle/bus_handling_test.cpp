// The bus drives like a bus with its default tuning: it settles at its top
// speed, stops in a bus's distance and then stays put, slows to rest by itself
// when the throttle is released, holds on its handbrake, climbs a gentle ramp
// and holds on it, and turns on a bus's circle, to the side it is steered.
// The measured figures are written to the test log as properties, and the
// figures test prints them as one table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "driving_figures.h"

using namespace bg;
using namespace bg::testing;

namespace {

void record(const char* name, float value) { ::testing::Test::RecordProperty(name, std::to_string(value)); }

TEST(BusHandling, SettlesAtItsTopSpeedOnTheFlat) {
  BusScene s;
  s.bus.StartEngine();
  s.drive(1, 0, 0, 10);
  const float after10 = s.kmh();
  s.drive(1, 0, 0, 20);
  const float top = s.kmh();
  record("speed_after_10s_kmh", after10);
  record("top_speed_kmh", top);
  EXPECT_GT(after10, 35);  // a bus, not a sports car, but not a snail either
  EXPECT_LT(after10, s.bus.topSpeedKmh);
  EXPECT_NEAR(top, s.bus.topSpeedKmh, 0.03f * s.bus.topSpeedKmh);
  EXPECT_NEAR(s.busObject.position().x, 0, 0.2f);  // straight ahead
}

TEST(BusHandling, StopsFromTopSpeedAndStaysAtRest) {
  BusScene s;
  s.bus.StartEngine();
  topSpeed(s);
  const Leg stop = rollToRest(s, 1, 20);
  record("stopping_distance_m", stop.metres);
  EXPECT_GT(stop.metres, 15);
  EXPECT_LT(stop.metres, 35);
  // Brake released, engine idling: no creep and no jitter.
  s.drive(0, 0, 0, 1);
  const Vec3 rest = s.busObject.position();
  const Quat turn = s.busObject.rotation();
  s.drive(0, 0, 0, 20);
  EXPECT_LT(glm::length(s.busObject.position() - rest), 0.01f);
  EXPECT_NEAR(std::fabs(glm::dot(s.busObject.rotation(), turn)), 1, 1e-5);
}

// Released at 50 km/h the bus comes to rest by itself, in a bus's coasting
// distance: with the engine running its drag does most of it; with the
// engine stopped only the tyres slow it, so it rolls much farther, but stops.
TEST(BusHandling, ComesToRestWhenTheThrottleIsReleased) {
  BusScene running;
  running.bus.StartEngine();
  accelerateTo(running, 50);
  const Leg coast = rollToRest(running, 0, 60);
  record("coast_50_to_rest_s", coast.seconds);
  record("coast_50_to_rest_m", coast.metres);
  EXPECT_LT(std::fabs(running.kmh()), 0.05f);
  EXPECT_GT(coast.seconds, 6);  // slows, does not brake hard
  EXPECT_LT(coast.seconds, 25);
  EXPECT_GT(coast.metres, 40);
  EXPECT_LT(coast.metres, 150);
  const Vec3 rest = running.busObject.position();
  running.drive(0, 0, 0, 10);
  EXPECT_LT(glm::length(running.busObject.position() - rest), 0.01f);

  BusScene off;
  off.bus.StartEngine();
  accelerateTo(off, 50);
  off.bus.StopEngine();
  const Leg rolled = rollToRest(off, 0, 200);
  record("coast_50_to_rest_engine_off_m", rolled.metres);
  EXPECT_LT(std::fabs(off.kmh()), 0.05f);
  EXPECT_GT(rolled.metres, 2 * coast.metres);
}

// The handbrake stops a moving bus and holds it against the throttle: locked
// wheels pass no drive to the road.
TEST(BusHandling, TheHandbrakeStopsTheBusAndHoldsItAgainstTheThrottle) {
  BusScene s;
  s.bus.StartEngine();
  accelerateTo(s, 30);
  s.bus.setInputs(0, 0, 0, 1);
  s.step(int(8 / BusScene::kStep));
  EXPECT_LT(std::fabs(s.kmh()), 0.05f);
  const Vec3 held = s.busObject.position();
  s.bus.setInputs(1, 0, 0, 1);
  s.step(int(5 / BusScene::kStep));
  EXPECT_LT(glm::length(s.busObject.position() - held), 0.05f);
  // Released, it pulls away.
  s.drive(1, 0, 0, 3);
  EXPECT_GT(s.kmh(), 10);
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
  record("speed_on_6pc_ramp_kmh", climbing);
  EXPECT_GT(height, 5);  // well up the ramp
  EXPECT_GT(climbing, 35);
  s.drive(0, 1, 0, 6);
  s.drive(0, 0, 0, 1);
  const Vec3 held = s.busObject.position();
  s.drive(0, 0, 0, 20);
  EXPECT_LT(glm::length(s.busObject.position() - held), 0.02f);
  // And pulls away uphill again.
  s.drive(1, 0, 0, 5);
  EXPECT_GT(s.kmh(), 10);
}

// A speed pad throws the bus to 50 m/s, far past its top speed: held on full
// throttle it falls back to its top speed within seconds, steadily, and
// settles there rather than below it.
TEST(BusHandling, FallsBackToItsTopSpeedAfterASpeedPad) {
  BusScene s;
  s.bus.StartEngine();
  topSpeed(s);
  s.rb.setVelocity(s.busObject.forward() * 50.0f);
  s.bus.setInputs(1, 0, 0);
  float last = s.bus.forwardSpeed();
  float after3 = 0, after8 = 0;
  for (int i = 1; i <= int(20 / BusScene::kStep); ++i) {
    s.step();
    const float now = s.bus.forwardSpeed();
    EXPECT_LE(now, last + 1e-3f) << "speeds up again at step " << i;
    last = now;
    if (i == int(3 / BusScene::kStep)) after3 = now * 3.6f;
    if (i == int(8 / BusScene::kStep)) after8 = now * 3.6f;
  }
  record("pad_speed_after_3s_kmh", after3);
  record("pad_speed_after_8s_kmh", after8);
  const float top = s.bus.topSpeedKmh;
  EXPECT_LT(after3, 100);
  EXPECT_LT(after8, 1.1f * top);
  EXPECT_NEAR(s.kmh(), top, 0.03f * top);
}

// The air's drag is felt at road speeds, but only a little: the figures with
// it stay within 5 % of a bus without it.
TEST(BusHandling, AirDragBarelyChangesTheFiguresAtRoadSpeeds) {
  struct Figure {
    const char* name;
    float (*measure)(BusScene&);
  };
  const Figure figures[] = {
      {"0-50 km/h s", [](BusScene& s) { return accelerateTo(s, 50).seconds; }},
      {"top speed km/h", [](BusScene& s) { return topSpeed(s); }},
      {"coast 50 km/h to rest m",
       [](BusScene& s) {
         accelerateTo(s, 50);
         return rollToRest(s, 0).metres;
       }},
      {"brake from 50 km/h m",
       [](BusScene& s) {
         accelerateTo(s, 50);
         return rollToRest(s, 1).metres;
       }},
  };
  for (const Figure& f : figures) {
    BusScene still, windy;
    still.bus.airDrag = 0;
    still.bus.StartEngine();
    windy.bus.StartEngine();
    const float without = f.measure(still), with = f.measure(windy);
    EXPECT_NEAR(with, without, 0.05f * without) << f.name;
  }
}

struct TurnCase {
  const char* name;
  float steer;
};

class BusTurning : public ::testing::TestWithParam<TurnCase> {};

TEST_P(BusTurning, TurnsOnABusCircleToTheSideSteered) {
  BusScene s;
  s.bus.StartEngine();
  const Circle c = turningCircle(s, GetParam().steer);
  record("turning_radius_m", c.radius);
  EXPECT_GT(c.radius, 8);
  EXPECT_LT(c.radius, 13);
  EXPECT_GT(c.side * GetParam().steer, 0);  // right is +X
  EXPECT_TRUE(c.upright);
}

INSTANTIATE_TEST_SUITE_P(Sides, BusTurning, ::testing::Values(TurnCase{"Right", 1}, TurnCase{"Left", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The figures a level designer tunes against, printed as one table
// (`busgame_tests --gtest_filter=DrivingFigures.*`).
TEST(DrivingFigures, PrintsTheDefaultBusFigures) {
  BusScene a;
  a.bus.StartEngine();
  const Leg to30 = accelerateTo(a, 30);
  BusScene b;
  b.bus.StartEngine();
  accelerateTo(b, 50);
  const Leg coast = rollToRest(b, 0);
  BusScene c;
  c.bus.StartEngine();
  const float top = topSpeed(c);
  const Leg brake = rollToRest(c, 1);
  BusScene d;
  d.bus.StartEngine();
  const Circle turn = turningCircle(d, 1);
  std::printf("driving figures of the default bus (10 t)\n");
  std::printf("  0-30 km/h               %6.1f s  %6.1f m\n", to30.seconds, to30.metres);
  std::printf("  top speed               %6.1f km/h\n", top);
  std::printf("  coast 50 km/h to rest   %6.1f s  %6.1f m\n", coast.seconds, coast.metres);
  std::printf("  brake from top speed    %6.1f s  %6.1f m\n", brake.seconds, brake.metres);
  std::printf("  turning radius          %6.1f m\n", turn.radius);
  EXPECT_GT(to30.seconds, 2);
  EXPECT_LT(to30.seconds, 10);
}

}  // namespace
