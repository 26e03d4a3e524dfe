// The stunt trigger handler: each volume's reaction, also on a second entry,
// slow motion and its end, the speed pad, the roller release spacing and the
// finish's timeline at a quarter of normal speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/progress_store.h"
#include "platform/ui/ui.h"
#include "stunt_scene.h"

namespace bg::stunttest {
namespace {

using StuntTriggers = StuntTest;

// Which overlays of the handler are shown.
std::vector<bool> overlays(const CheckPointManager2& h) {
  std::vector<bool> out;
  for (const auto& o : h.Objects) out.push_back(o->activeSelf());
  return out;
}

int shownOverlay(const CheckPointManager2& h) {
  int shown = -1, count = 0;
  for (int i = 0; i < h.Objects.Length(); ++i)
    if (h.Objects[i]->activeSelf()) shown = i, ++count;
  return count == 1 ? shown : -1;
}

TEST_F(StuntTriggers, CheckpointMovesTheRespawnPointAndHidesItsFlagEachTime) {
  StartLevel(0);
  GameObject& check = Volume("CheckPoint", Vec3(0, 1, 40));
  for (int entry = 0; entry < 2; ++entry) {
    Enter(check);
    EXPECT_TRUE(GameManager2::Check.object() == check.ref());
    EXPECT_FALSE(check.GetChild(0)->activeSelf());
    EXPECT_TRUE(check.activeSelf());
  }
  // A checkpoint without a flag still moves the respawn point, then faults.
  GameObject& bare = e.createObject("Bare");
  bare.setTag("CheckPoint");
  const int faults = e.faultCount();
  Enter(bare);
  EXPECT_TRUE(GameManager2::Check.object() == bare.ref());
  EXPECT_EQ(e.faultCount(), faults + 1);
}

TEST_F(StuntTriggers, CoinsAddFiveEachAndShowTheTally) {
  StartLevel(0);
  CheckPointManager2::coins = 15;
  GameObject& a = Volume("Coin");
  GameObject& b = Volume("Coin");
  Enter(a);
  EXPECT_FALSE(a.activeSelf());
  EXPECT_EQ(s.controller().m_Coin_Lable->text(), "20");
  Enter(b);
  EXPECT_EQ(CheckPointManager2::coins, 25);
  EXPECT_EQ(s.controller().m_Coin_Lable->text(), "25");
}

// A tally near the top is held there instead of wrapping round to negative.
TEST_F(StuntTriggers, CoinTallyStopsAtTheLargestValue) {
  StartLevel(0);
  CheckPointManager2::coins = INT32_MAX - 3;
  Enter(Volume("Coin"));
  EXPECT_EQ(CheckPointManager2::coins, INT32_MAX);
  EXPECT_EQ(s.controller().m_Coin_Lable->text(), std::to_string(INT32_MAX));
}

TEST_F(StuntTriggers, FailVolumeFailsOnceAndNotAfterACompletion) {
  StartLevel(0);
  GameManager2& gm = s.controller();
  GameObject& close = Volume("CLOSE");
  Enter(close);
  EXPECT_TRUE(gm.isFail);
  EXPECT_TRUE(gm.LevelFailedPanal->activeSelf());
  gm.LevelFailedPanal->SetActive(false);
  Enter(close);
  EXPECT_FALSE(gm.LevelFailedPanal->activeSelf());
  gm.VideoRD();
  gm.isComp = true;
  Enter(close);
  EXPECT_FALSE(gm.isFail);
  EXPECT_FALSE(gm.LevelFailedPanal->activeSelf());
}

TEST_F(StuntTriggers, OtherTagsDoNothing) {
  StartLevel(0);
  const float scale = e.time().timeScale;
  for (const char* tag : {"Untagged", "Player", "coin", "Finish1", "GuideArrow"}) Enter(Volume(tag));
  Step();
  EXPECT_EQ(CheckPointManager2::coins, 0);
  EXPECT_FALSE(s.controller().isFail);
  EXPECT_EQ(e.time().timeScale, scale);
  EXPECT_EQ(shownOverlay(s.handler()), -1);
}

TEST_F(StuntTriggers, SlowMotionStartsHalfASecondAfterTheOverlay) {
  StartLevel(0);
  GameManager2& gm = s.controller();
  Enter(Volume("Pick"));
  const int shown = shownOverlay(s.handler());
  EXPECT_GE(shown, 0);
  EXPECT_LE(shown, 2);
  Mark();
  RunGame(0.49, 0.01);
  EXPECT_EQ(e.time().timeScale, 1);
  RunGame(0.5, 0.01);
  EXPECT_FLOAT_EQ(e.time().timeScale, 0.2f);
  EXPECT_TRUE(gm.SlowMoBuscam->activeSelf());
  EXPECT_FALSE(gm.MainDRVcam->activeSelf());
  // The end volume: normal speed, the driving camera, every overlay hidden.
  Enter(Volume("Drop"));
  EXPECT_EQ(e.time().timeScale, 1);
  EXPECT_FALSE(gm.SlowMoBuscam->activeSelf());
  EXPECT_TRUE(gm.MainDRVcam->activeSelf());
  EXPECT_EQ(overlays(s.handler()), std::vector<bool>(4, false));
}

TEST_F(StuntTriggers, EndVolumeWithoutSlowMotionHidesAllFourOverlays) {
  StartLevel(0);
  for (const auto& o : s.handler().Objects) o->SetActive(true);
  Enter(Volume("Drop"));
  EXPECT_EQ(e.time().timeScale, 1);
  EXPECT_TRUE(s.controller().MainDRVcam->activeSelf());
  EXPECT_EQ(overlays(s.handler()), std::vector<bool>(4, false));
}

TEST_F(StuntTriggers, FailureInSlowMotionThenEachContinue) {
  for (const bool paid : {false, true}) {
    SCOPED_TRACE(paid ? "paid" : "free");
    StartLevel(0);
    RunReal(7.1);
    CheckPointManager2::coins = 60;
    Enter(Volume("Pick"));
    Mark();
    RunGame(0.5);
    ASSERT_FLOAT_EQ(e.time().timeScale, 0.2f);
    Enter(Volume("CLOSE"));
    EXPECT_TRUE(s.controller().LevelFailedPanal->activeSelf());
    EXPECT_FLOAT_EQ(e.time().timeScale, 0.2f);  // a failure keeps the time scale
    if (paid)
      s.controller().Coinsss();
    else
      s.controller().VideoRD();
    EXPECT_FLOAT_EQ(e.time().timeScale, paid ? 1.0f : 0.2f);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_FLOAT_EQ(e.time().timeScale, paid ? 1.0f : 0.2f);  // until an end volume
  }
}

TEST_F(StuntTriggers, SpeedPadSetsFiftyAlongTheBusWhateverTheImpulse) {
  for (const float impulse : {0.0f, 20000.0f}) {
    SCOPED_TRACE("check " + std::to_string(impulse));
    StartLevel(0);
    RunReal(7.1);
    s.handler().check = impulse;
    s.bus->setLocalEulerAngles(Vec3(-8, 30, 0));  // on a ramp, heading off to the right
    s.body->setVelocity(Vec3(1, 2, 3));
    const Vec3 forward = s.bus->forward();
    Enter(Volume("Speed"));
    const Vec3 v = s.body->velocity();
    EXPECT_NEAR(glm::length(v), 50, 1e-3f);
    EXPECT_NEAR(glm::dot(v, forward), 50, 1e-3f);
    // Each entry sets it again.
    s.body->setVelocity(Vec3(0));
    Enter(Volume("Speed"));
    EXPECT_NEAR(glm::dot(s.body->velocity(), forward), 50, 1e-3f);
  }
}

TEST_F(StuntTriggers, RollersAreReleasedOneAfterAnotherAndAgainOnASecondEntry) {
  StartLevel(0);
  RunReal(7.1);
  CheckPointManager2& h = s.handler();
  GameObject& gate = Volume("Go");
  Enter(gate);
  std::vector<double> released(kRollerCount, -1);
  Mark();
  released[0] = h.rollers[0]->GetComponent<Rigidbody>()->isKinematic() ? -1 : 0;
  while (GameSince() < 0.2) {
    e.frame(0.001);
    for (int i = 0; i < kRollerCount; ++i)
      if (released[i] < 0 && !h.rollers[i]->GetComponent<Rigidbody>()->isKinematic()) released[i] = GameSince();
  }
  EXPECT_EQ(released[0], 0);
  for (int i = 1; i < kRollerCount; ++i) EXPECT_NEAR(released[i] - released[i - 1], 0.025, 0.0015) << i;
  // Entering again goes through the list again; released rollers stay released.
  h.rollers[3]->GetComponent<Rigidbody>()->setKinematic(true);
  Enter(gate);
  RunGame(0.3);
  for (const auto& r : h.rollers) EXPECT_FALSE(r->GetComponent<Rigidbody>()->isKinematic());
}

TEST_F(StuntTriggers, FinishShowsFireworksAtAQuarterSpeedThenCompletesAndHoldsTheBus) {
  StartLevel(3, 0, 6);
  RunReal(7.1);
  GameManager2& gm = s.controller();
  progressStore().SetInt("LevelsUnlocked2", 3);
  CheckPointManager2::coins = 35;
  Enter(Volume("Finish"));
  EXPECT_GE(shownOverlay(s.handler()), 0);
  Mark();
  RunGame(0.49, 0.01);
  EXPECT_EQ(e.time().timeScale, 1);
  EXPECT_FALSE(gm.isComp);
  RunGame(0.5, 0.01);
  EXPECT_FLOAT_EQ(e.time().timeScale, 0.25f);
  EXPECT_TRUE(gm.isComp);
  EXPECT_TRUE(gm.FireWork[3]->activeSelf());
  EXPECT_TRUE(gm.SlowMoBuscam->activeSelf());
  EXPECT_FALSE(gm.MainDRVcam->activeSelf());
  // A fail volume while the bus rolls on shows nothing.
  Enter(Volume("CLOSE"));
  EXPECT_FALSE(gm.LevelFailedPanal->activeSelf());
  // The six children, 0.15 s of game time (0.6 s of real time) apart.
  const GameObject& group = *gm.FireWork1[3];
  std::vector<double> shownAt;
  Mark();
  while (!gm.LevelCompeletePanal->activeSelf() && RealSince() < 10) {
    e.frame(0.005);
    while (static_cast<int>(shownAt.size()) < group.childCount() &&
           group.GetChild(static_cast<int>(shownAt.size()))->activeSelf())
      shownAt.push_back(RealSince());
  }
  ASSERT_EQ(shownAt.size(), 6u);
  for (size_t i = 1; i < shownAt.size(); ++i) EXPECT_NEAR(shownAt[i] - shownAt[i - 1], 0.6, 0.011) << i;
  EXPECT_NEAR(RealSince() - shownAt.back(), 0.6, 0.011);
  EXPECT_TRUE(gm.LevelCompeletePanal->activeSelf());
  EXPECT_TRUE(s.body->isKinematic());
  EXPECT_EQ(progressStore().GetInt("Cash"), 70);
  EXPECT_EQ(progressStore().GetInt("LevelsUnlocked2"), 4);
  EXPECT_FLOAT_EQ(e.time().timeScale, 0.25f);  // stays so

  // Set back by a free continue and through the finish again: paid again.
  gm.VideoRD();
  EXPECT_FALSE(gm.isComp);
  CheckPointManager2::coins = 40;
  Enter(Volume("Finish"));
  RunReal(10, 0.01);
  EXPECT_EQ(progressStore().GetInt("Cash"), 150);
  EXPECT_EQ(progressStore().GetInt("LevelsUnlocked2"), 4);  // level 3 is no longer the highest open one
}

}  // namespace
}  // namespace bg::stunttest
