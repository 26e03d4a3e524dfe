// The path mover: it follows a smooth curve through its waypoints at its
// speed, facing along it; a pause holds it until resumed; enabling starts it
// again from the beginning; and it stands still while game time does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../physics/physics_scene.h"
#include "../ui/trace_capture.h"
#include "platform/path/path_mover.h"
#include "platform/path/smooth_path.h"

using namespace bg;
using namespace bg::testing;

namespace {

TEST(SmoothPath, PassesThroughEveryPointWithoutCuspsOrLoops) {
  // Unevenly spaced points with sharp corners: the curve must still pass
  // through each one and turn smoothly everywhere (a cusp or a little loop
  // shows as the direction flipping between two nearby samples).
  const std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 30}, {1, 0, 31}, {20, 0, 31}, {20, 0, 0}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    path::SmoothPath p;
    p.build(pts, closed);
    std::vector<float> nearest(pts.size(), 1e9f);
    Vec3 lastDirection = p.direction(0);
    for (float d = 0; d <= p.length(); d += 0.05f) {
      const Vec3 at = p.position(d);
      for (size_t i = 0; i < pts.size(); ++i) nearest[i] = std::min(nearest[i], glm::length(at - pts[i]));
      const Vec3 dir = p.direction(d);
      EXPECT_NEAR(glm::length(dir), 1, 1e-4);
      EXPECT_GT(glm::dot(dir, lastDirection), 0.9f) << "at " << d;
      lastDirection = dir;
    }
    for (float n : nearest) EXPECT_LT(n, 0.05f);
  }
}

TEST(SmoothPath, AClosedPathWrapsAndAnOpenOneStopsAtItsEnds) {
  path::SmoothPath open, loop;
  const std::vector<Vec3> pts{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  open.build(pts, false);
  loop.build(pts, true);
  EXPECT_LT(glm::length(open.position(open.length() + 5) - pts.back()), 1e-3f);
  EXPECT_LT(glm::length(open.position(-5) - pts.front()), 1e-3f);
  EXPECT_LT(glm::length(loop.position(loop.length() + 1) - loop.position(1)), 1e-3f);
  EXPECT_GT(loop.length(), 40);
}

TEST(SmoothPath, LookupsGiveTheSameAnswerInAnyOrder) {
  // A lookup starts where the previous one ended; whatever came before, it
  // must find exactly what a lookup on a fresh curve finds. Repeated points
  // make runs of equal arc lengths, where the first one must win.
  const std::vector<Vec3> pts{{0, 0, 0}, {0, 0, 0}, {5, 0, 5}, {5, 0, 5}, {5, 0, 5}, {12, 0, 3}, {0, 0, 9}, {0, 0, 9}};
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    path::SmoothPath walked;
    walked.build(pts, closed);
    const float len = walked.length();
    std::vector<float> distances{0, 0.01f, len, len + 3, -4, len / 2, 0.02f, len - 0.01f, len / 3, -0.0f};
    for (float d = 0; d < len; d += len / 37) distances.push_back(d);
    for (float d = len; d > -1; d -= len / 23) distances.push_back(d);
    for (float d : distances) {
      path::SmoothPath fresh;
      fresh.build(pts, closed);
      const Vec3 want = fresh.position(d), got = walked.position(d);
      EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "at " << d;
      path::SmoothPath freshAgain;
      freshAgain.build(pts, closed);
      const Vec3 wantDir = freshAgain.direction(d), gotDir = walked.direction(d);
      EXPECT_EQ(std::memcmp(&wantDir, &gotDir, sizeof wantDir), 0) << "direction at " << d;
    }
  }
}

struct Traffic : ::testing::Test {
  PhysicsScene s;
  GameObject& car = s.object("Car", Vec3(100, 0, 100));
  PathMover& mover = car.addComponent<PathMover>();
  void SetUp() override {
    for (float z : {0.0f, 20.0f, 40.0f}) mover.waypoints.push_back(s.object("Waypoint", Vec3(0, 0, z)).ref());
    mover.speed = 5;
    mover.loop = false;
  }
};

TEST_F(Traffic, DrivesAlongTheCurveAtItsSpeedFacingAlongIt) {
  s.step(50);  // one second from the start of the path
  EXPECT_NEAR(car.position().z, 5, 0.01f);
  EXPECT_NEAR(car.position().x, 0, 1e-3f);
  EXPECT_GT(glm::dot(car.forward(), Vec3(0, 0, 1)), 0.9999f);
  s.step(500);  // far past the end of an open path
  EXPECT_NEAR(car.position().z, 40, 1e-3f);
}

TEST_F(Traffic, StaysWhilePausedAndDrivesOnWhenResumed) {
  s.step(50);
  mover.Pause();
  const Vec3 stopped = car.position();
  s.step(200);
  EXPECT_EQ(car.position(), stopped);
  mover.Resume();
  s.step(50);
  EXPECT_NEAR(car.position().z, stopped.z + 5, 0.01f);
}

TEST_F(Traffic, EnablingStartsItAgainFromTheBeginningEvenWhenPaused) {
  s.step(100);
  mover.Pause();
  mover.setEnabled(false);
  s.step(10);
  mover.setEnabled(true);
  EXPECT_LT(glm::length(car.position()), 1e-4f);
  EXPECT_FALSE(mover.paused());
  s.step(50);
  EXPECT_NEAR(car.position().z, 5, 0.01f);
}

// Each change of state is one trace line; asking again for the state it is
// already in is none. A reactivated object ends a pause on its own ("resume");
// an enable says so itself ("enable").
TEST_F(Traffic, TracesEachChangeOfStateOnce) {
  s.step(1);
  TraceCapture trace(s.engine);
  mover.Resume();  // not paused: nothing
  mover.Pause();
  mover.Pause();
  mover.Resume();
  mover.Pause();
  car.SetActive(false);
  car.SetActive(true);  // the pause ends with the reactivation
  mover.Pause();
  mover.setEnabled(false);
  mover.setEnabled(false);
  mover.setEnabled(true);  // ends the pause too, reported as the enable
  car.SetActive(false);
  mover.setEnabled(false);  // on an inactive object: still a change
  mover.setEnabled(true);
  EXPECT_EQ(trace.take("mover"), (std::vector<std::string>{
                                     R"({"ev":"mover","obj":"/Car","op":"pause"})",
                                     R"({"ev":"mover","obj":"/Car","op":"resume"})",
                                     R"({"ev":"mover","obj":"/Car","op":"pause"})",
                                     R"({"ev":"mover","obj":"/Car","op":"resume"})",
                                     R"({"ev":"mover","obj":"/Car","op":"pause"})",
                                     R"({"ev":"mover","obj":"/Car","op":"disable"})",
                                     R"({"ev":"mover","obj":"/Car","op":"enable"})",
                                     R"({"ev":"mover","obj":"/Car","op":"disable"})",
                                     R"({"ev":"mover","obj":"/Car","op":"enable"})",
                                 }));
  EXPECT_FALSE(mover.paused());
}

TEST_F(Traffic, StandsStillWhileGameTimeDoes) {
  s.engine.setTimeScale(0);
  s.step(100);
  EXPECT_LT(glm::length(car.position()), 1e-4f);
}

TEST_F(Traffic, AWaypointThatIsGoneIsAContentFault) {
  s.engine.Destroy(mover.waypoints[1].object());
  s.step(2);
  EXPECT_GE(s.engine.faultCount(), 1);
}

TEST_F(Traffic, AtTheEndOfAnOpenPathAStepChangesNothingUntilSomethingMoves) {
  s.step(500);  // parked at the last waypoint
  const Vec3 parked = car.position();
  const uint64_t version = car.transformVersion();
  s.step(20);
  EXPECT_EQ(car.transformVersion(), version) << "an idle mover leaves its object alone";
  // Moved by someone else: put back on the path at once.
  car.setPosition({7, 0, 7});
  s.step(1);
  EXPECT_EQ(car.position(), parked);
  // A waypoint moved (through its parent, re-parented, or gone): the curve follows.
  GameObject& holder = s.object("Holder", Vec3(0, 0, 0));
  mover.waypoints[2]->setParent(holder.ref());
  s.step(1);
  EXPECT_EQ(car.position(), parked) << "re-parented in place: the same curve";
  holder.setLocalPosition({3, 0, 0});
  s.step(50);  // the curve grew longer: on to its new end
  EXPECT_NEAR(car.position().x, 3, 1e-3f);
  EXPECT_NEAR(car.position().z, 40, 1e-3f);
  s.engine.Destroy(holder);
  s.step(1);  // gone at the end of that frame
  const int faults = s.engine.faultCount();
  s.step(3);
  EXPECT_EQ(s.engine.faultCount(), faults + 3) << "a content fault in every step, as without the shortcut";
}

TEST(PathMoverBodies, AKinematicCarOnItsPathIsSeenByTriggerVolumes) {
  PhysicsScene s;
  GameObject& car = s.object("Car", Vec3(0));
  s.collider(car, Collider::Shape::Box, Vec3(2, 1.5f, 4), false);
  s.body(car, true);
  auto& mover = car.addComponent<PathMover>();
  mover.speed = 10;
  for (float z : {0.0f, 50.0f, 100.0f}) mover.waypoints.push_back(s.object("Waypoint", Vec3(0, 0, z)).ref());
  GameObject& finish = s.object("FinishRace", Vec3(0, 0, 60));
  s.collider(finish, Collider::Shape::Box, Vec3(10, 4, 2), true);
  s.record(finish);
  s.step(400);
  EXPECT_EQ(s.log.count("FinishRace", "enter"), 1);
  EXPECT_EQ(s.log.count("FinishRace", "exit"), 1);
}

}  // namespace
