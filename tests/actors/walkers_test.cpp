// The walking passengers: the two waypoint walks with their heading rules and
// endings, and the single-target walk that hides the figure on arrival.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "actors/pessenger_ai.h"
#include "actors/way_point_script.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"

using namespace bg;

namespace {

constexpr double kFrame = 1.0 / 60;

void expectNear(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class WalkerTest : public ::testing::Test {
 protected:
  // A passenger at the origin, facing along -X so that any turn shows.
  WayPointScript& makeWalker(const std::vector<Vec3>& waypoints, float distence, int speed) {
    GameObject& figure = e.createObject("Passenger");
    figure.setLocalEulerAngles(Vec3(0, -90, 0));
    anim = &figure.addComponent<Animator>();
    auto& w = figure.addComponent<WayPointScript>();
    for (size_t i = 0; i < waypoints.size(); ++i) {
      GameObject& p = e.createObject("Way" + std::to_string(i));
      p.setPosition(waypoints[i]);
      w.MovToW.push_back(TransformRef(p.ref()));
    }
    GameObject& look = e.createObject("LookAt");
    look.setPosition(Vec3(-10, 0, 0));
    w.LookAtPoint = look.ref();
    w.Distence = distence;
    w.Speed = speed;
    e.frame(kFrame);  // Start: fetches the animator
    return w;
  }
  // Runs frames until `done` holds, at most `limit` frames; the frames run.
  template <class F>
  int runUntil(F done, int limit = 2000) {
    int n = 0;
    while (!done() && n < limit) {
      e.frame(kFrame);
      ++n;
    }
    return n;
  }

  Engine e;
  Animator* anim = nullptr;
};

// Legs that turn in a different direction each, so any wrong turn shows.
const std::vector<Vec3> kZigzag{{0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {8, 0, 4}};

struct HeadingCase {
  bool boarding;
  int waypoints;
  int keptLeg;  // the leg on which the figure keeps its heading; -1: none
};

TEST_F(WalkerTest, HeadingOnEachLeg) {
  const HeadingCase cases[] = {
      {true, 4, 1}, {true, 2, 1}, {true, 1, -1},                   // boarding: the leg to waypoint 1
      {false, 4, 2}, {false, 3, 1}, {false, 2, 0}, {false, 1, -1},  // alighting: to length - 2
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(std::string(c.boarding ? "boarding" : "alighting") + " over " + std::to_string(c.waypoints));
    // A radius of 0 makes the figure land exactly on each waypoint.
    auto& w = makeWalker({kZigzag.begin(), kZigzag.begin() + c.waypoints}, 0.0f, 12);
    GameObject& self = w.gameObject();
    c.boarding ? w.PessengerMoveMent() : w.PessengerMoveMent1();
    Vec3 before = self.forward();
    Vec3 from{0, 0, 0};
    for (int leg = 0; leg < c.waypoints; ++leg) {
      SCOPED_TRACE("leg " + std::to_string(leg));
      runUntil([&] { return w.Count == leg; });
      e.frame(kFrame);
      const Vec3 legDirection = glm::normalize(kZigzag[leg] - from);
      expectNear(self.forward(), leg == c.keptLeg ? before : legDirection);
      before = self.forward();
      from = kZigzag[leg];
    }
    runUntil([&] { return !w.MoveToward && !w.MoveToward1; });
    expectNear(self.position(), kZigzag[c.waypoints - 1]);
    EXPECT_EQ(w.Count, c.waypoints - 1);
    e.Destroy(self);
    e.frame(kFrame);
  }
}

TEST_F(WalkerTest, BoardingEndsSeatedFacingTheLookAtPoint) {
  auto& w = makeWalker({{0, 0, 5}, {5, 0, 5}, {10, 0, 5}}, 0.0f, 6);
  GameObject& self = w.gameObject();
  w.PessengerMoveMent();
  EXPECT_TRUE(anim->GetBool("Walking"));
  e.frame(kFrame);
  EXPECT_TRUE(anim->GetBool("Walking"));
  EXPECT_FALSE(anim->GetBool("Sitting"));
  runUntil([&] { return !w.MoveToward; });
  expectNear(self.position(), {10, 0, 5});
  expectNear(self.forward(), glm::normalize(Vec3(-10, 0, 0) - Vec3(10, 0, 5)));
  EXPECT_FALSE(anim->GetBool("Walking"));
  EXPECT_TRUE(anim->GetBool("Sitting"));
  EXPECT_FALSE(anim->GetBool("Upstair"));
  EXPECT_EQ(w.Count, 2);
}

TEST_F(WalkerTest, AlightingEndsOnTheLastWaypointWithoutTurning) {
  auto& w = makeWalker({{0, 0, 5}, {5, 0, 5}}, 0.0f, 6);
  GameObject& self = w.gameObject();
  w.PessengerMoveMent1();
  EXPECT_FALSE(anim->GetBool("Walking"));  // set by the walk's first frame
  e.frame(kFrame);
  EXPECT_TRUE(anim->GetBool("Walking"));
  runUntil([&] { return !w.MoveToward1; });
  expectNear(self.position(), {5, 0, 5});
  // No turn toward the look-at point, and landing exactly on the waypoint
  // does not snap the heading either.
  expectNear(self.forward(), {1, 0, 0});
  EXPECT_FALSE(anim->GetBool("Walking"));
  EXPECT_TRUE(anim->GetBool("Sitting"));
}

TEST_F(WalkerTest, OneWaypointBothWalksTurnTowardItAndEndThere) {
  for (bool boarding : {true, false}) {
    SCOPED_TRACE(boarding ? "boarding" : "alighting");
    auto& w = makeWalker({{0, 0, 3}}, 0.1f, 6);
    GameObject& self = w.gameObject();
    boarding ? w.PessengerMoveMent() : w.PessengerMoveMent1();
    e.frame(kFrame);
    expectNear(self.forward(), {0, 0, 1});
    runUntil([&] { return !w.MoveToward && !w.MoveToward1; });
    expectNear(self.position(), {0, 0, 3});
    EXPECT_EQ(w.Count, 0);
    EXPECT_TRUE(anim->GetBool("Sitting"));
    EXPECT_FALSE(anim->GetBool("Walking"));
    e.Destroy(self);
    e.frame(kFrame);
  }
}

TEST_F(WalkerTest, WaypointsCloserThanTheRadiusAreSkippedInOneFrame) {
  // One frame's step (1 unit) lands on waypoint 0; waypoint 1 is within the
  // radius of it, and it is the last, so the walk ends in that same frame.
  auto& w = makeWalker({{0, 0, 1}, {0, 0, 1.3f}}, 0.5f, 60);
  w.PessengerMoveMent();
  e.frame(kFrame);
  EXPECT_EQ(w.Count, 1);
  EXPECT_FALSE(w.MoveToward);
  EXPECT_TRUE(anim->GetBool("Sitting"));
  expectNear(w.gameObject().position(), {0, 0, 1});  // not moved on to waypoint 1
}

TEST_F(WalkerTest, AnEndedWalkStartedAgainGoesStraightToTheLastWaypoint) {
  auto& w = makeWalker({{0, 0, 5}, {5, 0, 5}, {10, 0, 5}}, 0.0f, 6);
  GameObject& self = w.gameObject();
  w.PessengerMoveMent();
  runUntil([&] { return !w.MoveToward; });
  self.setPosition(Vec3(0, 0, 0));

  w.PessengerMoveMent1();
  e.frame(kFrame);
  EXPECT_EQ(w.Count, 2);
  const Vec3 heading = glm::normalize(self.position());
  expectNear(heading, glm::normalize(Vec3(10, 0, 5)));  // straight line to the last one
  runUntil([&] { return !w.MoveToward1; });
  expectNear(self.position(), {10, 0, 5});
  EXPECT_EQ(w.Count, 2);
}

TEST_F(WalkerTest, SpeedZeroNeverArrivesAndKeepsWalking) {
  auto& w = makeWalker({{0, 0, 5}}, 0.1f, 0);
  w.PessengerMoveMent();
  for (int i = 0; i < 120; ++i) e.frame(kFrame);
  expectNear(w.gameObject().position(), {0, 0, 0});
  EXPECT_TRUE(w.MoveToward);
  EXPECT_TRUE(anim->GetBool("Walking"));
}

TEST_F(WalkerTest, TimeScaleZeroStopsMotionButFlagsAndTurnsStillApply) {
  auto& w = makeWalker({{0, 0, 5}, {5, 0, 5}}, 0.1f, 6);
  GameObject& self = w.gameObject();
  e.setTimeScale(0);
  w.PessengerMoveMent();
  anim->SetBool("Walking", false);
  anim->SetBool("Upstair", true);
  e.frame(kFrame);
  expectNear(self.position(), {0, 0, 0});
  expectNear(self.forward(), {0, 0, 1});  // turned toward waypoint 0
  EXPECT_TRUE(anim->GetBool("Walking"));
  EXPECT_FALSE(anim->GetBool("Upstair"));
  e.setTimeScale(1);
  e.frame(kFrame);
  EXPECT_GT(self.position().z, 0.0f);
}

TEST_F(WalkerTest, BoardingWithoutLookAtPointStaysUnderWay) {
  // The ending stops where the look-at point is needed: the walk flag stays
  // set, and the same happens on the next frame.
  auto& w = makeWalker({{0, 0, 1}}, 0.1f, 60);
  w.LookAtPoint = {};
  w.PessengerMoveMent();
  const int faults = e.faultCount();
  e.frame(kFrame);
  e.frame(kFrame);
  EXPECT_EQ(e.faultCount(), faults + 2);
  EXPECT_TRUE(w.MoveToward);
  EXPECT_TRUE(anim->GetBool("Sitting"));
  EXPECT_FALSE(anim->GetBool("Walking"));
}

TEST_F(WalkerTest, BothWalksUnderWayBothStepInTheSameFrame) {
  // Boarding block, then alighting block: two move steps in one frame.
  auto& w = makeWalker({{0, 0, 10}}, 0.1f, 6);
  w.PessengerMoveMent();
  w.PessengerMoveMent1();
  e.frame(kFrame);
  EXPECT_NEAR(w.gameObject().position().z, 2 * 6 * kFrame, 1e-4f);
  EXPECT_TRUE(w.MoveToward);
  EXPECT_TRUE(w.MoveToward1);
}

TEST(WalkerFacing, LookAtItsOwnPositionKeepsTheHeading) {
  // Landing exactly on a waypoint leaves no direction to face: the figure keeps
  // the heading it had, also under a turned parent (world rotation kept).
  Engine e;
  GameObject& bus = e.createObject("Bus");
  bus.setLocalEulerAngles(Vec3(0, 30, 0));
  GameObject& figure = e.createObject("Passenger", &bus);
  figure.setLocalPosition(Vec3(1, 0, 2));
  figure.setLocalEulerAngles(Vec3(0, -90, 0));
  const Quat before = figure.rotation();
  figure.LookAt(figure.position());
  EXPECT_NEAR(std::abs(glm::dot(figure.rotation(), before)), 1, 1e-6f);
  figure.LookAt(figure.position() + Vec3(0, 0, 3));
  expectNear(figure.forward(), {0, 0, 1});
}

TEST(WalkerWithoutAnimator, EachFrameStopsAfterTheMoveStep) {
  // The move step happens; then the flags need the animator, so neither the
  // turn nor the arrival follows, and the walk stays under way.
  Engine e;
  GameObject& figure = e.createObject("Passenger");
  figure.setLocalEulerAngles(Vec3(0, -90, 0));
  auto& w = figure.addComponent<WayPointScript>();
  for (const Vec3 p : {Vec3{0, 0, 0.05f}, Vec3{5, 0, 5}}) {
    GameObject& way = e.createObject("Way");
    way.setPosition(p);
    w.MovToW.push_back(TransformRef(way.ref()));
  }
  w.Distence = 0.1f;
  w.Speed = 6;
  e.frame(kFrame);
  w.PessengerMoveMent1();
  const int faults = e.faultCount();
  e.frame(kFrame);
  e.frame(kFrame);
  EXPECT_EQ(e.faultCount(), faults + 2);
  expectNear(figure.position(), {0, 0, 0.05f});  // moved onto waypoint 0
  expectNear(figure.forward(), {-1, 0, 0});       // never turned
  EXPECT_EQ(w.Count, 0);                          // never advanced
  EXPECT_TRUE(w.MoveToward1);
}

// --- PessengerAi

class PessengerAiTest : public ::testing::Test {
 protected:
  PessengerAi& makePassenger(const Vec3& target, float distence, int speed) {
    GameObject& figure = e.createObject("P1");
    figure.setLocalEulerAngles(Vec3(0, -90, 0));
    anim = &figure.addComponent<Animator>();
    auto& p = figure.addComponent<PessengerAi>();
    GameObject& t = e.createObject("Target");
    t.setPosition(target);
    p.MovToW = TransformRef(t.ref());
    p.Distence = distence;
    p.Speed = speed;
    e.frame(kFrame);
    return p;
  }
  Engine e;
  Animator* anim = nullptr;
};

TEST_F(PessengerAiTest, WalksToTheTargetAndVanishesHalfASecondLater) {
  auto& p = makePassenger({0, 0, 2}, 0.05f, 6);
  GameObject& self = p.gameObject();
  p.PessengerMoveMent();
  EXPECT_TRUE(anim->GetBool("Walking"));
  e.frame(kFrame);
  expectNear(self.forward(), {0, 0, 1});
  int frames = 0;
  while (p.MoveToward && frames < 1000) {
    e.frame(kFrame);
    ++frames;
  }
  expectNear(self.position(), {0, 0, 2});
  EXPECT_FALSE(anim->GetBool("Walking"));
  EXPECT_FALSE(anim->GetBool("Sitting"));  // never touched by this walker
  for (int i = 0; i < 29; ++i) e.frame(kFrame);
  EXPECT_TRUE(self.activeSelf());
  e.frame(kFrame);  // 0.5 s of game time after arrival
  EXPECT_FALSE(self.activeSelf());
}

TEST_F(PessengerAiTest, AlreadyWithinRadiusStillStepsAndTurnsThenArrives) {
  auto& p = makePassenger({0, 0, 0.3f}, 0.5f, 6);
  GameObject& self = p.gameObject();
  p.PessengerMoveMent();
  e.frame(kFrame);
  EXPECT_NEAR(self.position().z, 0.1f, 1e-4f);  // one step of 6 / 60
  expectNear(self.forward(), {0, 0, 1});
  EXPECT_FALSE(anim->GetBool("Walking"));
  EXPECT_FALSE(p.MoveToward);
  EXPECT_TRUE(self.activeSelf());
  for (int i = 0; i < 30; ++i) e.frame(kFrame);
  EXPECT_FALSE(self.activeSelf());
}

TEST_F(PessengerAiTest, HidingWaitsInGameTime) {
  auto& p = makePassenger({0, 0, 0.1f}, 0.5f, 6);
  p.PessengerMoveMent();
  e.frame(kFrame);
  e.setTimeScale(0);
  for (int i = 0; i < 120; ++i) e.frame(kFrame);
  EXPECT_TRUE(p.gameObject().activeSelf());
  e.setTimeScale(1);
  for (int i = 0; i < 30; ++i) e.frame(kFrame);
  EXPECT_FALSE(p.gameObject().activeSelf());
}

}  // namespace
