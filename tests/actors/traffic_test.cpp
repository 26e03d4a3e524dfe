// Traffic vehicles: touching the player bus stops the vehicle on its path and
// shows one of the level's reaction objects; the vehicle drives on 4 s after
// the contact ends.
#include <gtest/gtest.h>

#include <vector>

#include "actors/ai.h"
#include "platform/core/engine.h"
#include "platform/path/path_mover.h"
#include "route/game_manager.h"

using namespace bg;

namespace {

constexpr double kFrame = 1.0 / 60;

class TrafficTest : public ::testing::Test {
 protected:
  // The level controller sits on an inactive object: only its reaction objects
  // are needed here, not its level start.
  void SetUp() override {
    e.random().reseed(7);  // the same choices on every run
    GameObject& holder = e.createObject("GameManager", nullptr, false);
    gm = &holder.addComponent<GameManager>();
    GameManager::Instance = refOf(*gm);
    for (int i = 0; i < 3; ++i) gm->PesMode.push_back(e.createObject("PesMode" + std::to_string(i)).ref());
    GameObject& car = e.createObject("Car");
    mover = &car.addComponent<PathMover>();
    ai = &car.addComponent<AI>();
    player = &e.createObject("Bus");
    player->setTag("Player");
    e.frame(kFrame);
  }
  int shown() const {
    int n = 0;
    for (auto& o : gm->PesMode) n += o->activeSelf() ? 1 : 0;
    return n;
  }
  int shownIndex() const {
    for (int i = 0; i < gm->PesMode.Length(); ++i)
      if (gm->PesMode[i]->activeSelf()) return i;
    return -1;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }

  Engine e;
  GameManager* gm = nullptr;
  PathMover* mover = nullptr;
  AI* ai = nullptr;
  GameObject* player = nullptr;
};

TEST_F(TrafficTest, ContactShowsOneReactionAndStopsTheVehicleUntilReleased) {
  ASSERT_EQ(shown(), 3);  // all start shown: the contact hides the others
  ai->OnCollisionEnter(*player);
  EXPECT_EQ(shown(), 1);
  EXPECT_TRUE(mover->paused());
  frames(119);
  EXPECT_EQ(shown(), 1);
  frames(1);
  EXPECT_EQ(shown(), 0);
  frames(120);
  EXPECT_TRUE(mover->paused());  // no automatic resume

  ai->OnCollisionExit(*player);
  frames(239);
  EXPECT_TRUE(mover->paused());
  frames(1);
  EXPECT_FALSE(mover->paused());
}

TEST_F(TrafficTest, EarlierContactHidesItsChoiceEvenIfTheLaterChoseTheSame) {
  gm->PesMode.resize(1);  // both contacts must choose the one object
  GameObject& only = *gm->PesMode[0];
  ai->OnCollisionEnter(*player);
  frames(60);
  ai->OnCollisionEnter(*player);
  EXPECT_TRUE(only.activeSelf());
  frames(60);  // the first contact's 2 s are over
  EXPECT_FALSE(only.activeSelf());
  frames(60);
  EXPECT_FALSE(only.activeSelf());
}

TEST_F(TrafficTest, OverlappingContactsEachHideTheirOwnChoice) {
  int differentChoices = 0;
  for (int round = 0; round < 20; ++round) {
    ai->OnCollisionEnter(*player);
    const int first = shownIndex();
    frames(30);
    ai->OnCollisionEnter(*player);  // hides the first choice, shows a new one
    ASSERT_EQ(shown(), 1);
    const int second = shownIndex();
    frames(105);  // the first contact's 2 s are over, the second's are not
    // The first hid its own choice: the second's stays unless it was the same.
    EXPECT_EQ(shown(), first == second ? 0 : 1);
    frames(30);
    ASSERT_EQ(shown(), 0);
    differentChoices += first != second;
  }
  EXPECT_GT(differentChoices, 0);
}

TEST_F(TrafficTest, AReleaseDueResumesEvenAfterARenewedContactWhichPausesAgain) {
  ai->OnCollisionEnter(*player);
  ai->OnCollisionExit(*player);
  frames(120);
  ai->OnCollisionEnter(*player);  // touched again while the release waits
  frames(120);
  EXPECT_FALSE(mover->paused());  // the first release is not cancelled
  ai->OnCollisionEnter(*player);
  EXPECT_TRUE(mover->paused());
}

TEST(TrafficWithoutMover, TheReactionShowsAndStaysShown) {
  // The contact stops at the pause: the object it showed is never hidden.
  Engine e;
  GameObject& holder = e.createObject("GameManager", nullptr, false);
  auto& gm = holder.addComponent<GameManager>();
  GameManager::Instance = refOf(gm);
  GameObject& only = e.createObject("PesMode0");
  only.SetActive(false);
  gm.PesMode.push_back(only.ref());
  auto& ai = e.createObject("Car").addComponent<AI>();
  GameObject& player = e.createObject("Bus");
  player.setTag("Player");
  e.frame(kFrame);
  const int faults = e.faultCount();
  ai.OnCollisionEnter(player);
  EXPECT_EQ(e.faultCount(), faults + 1);
  for (int i = 0; i < 300; ++i) e.frame(kFrame);
  EXPECT_TRUE(only.activeSelf());
  EXPECT_EQ(e.scheduler().alive(), 0u);
}

TEST_F(TrafficTest, OtherTagsNeitherStopNorRelease) {
  GameObject& car = e.createObject("OtherCar");
  car.setTag("Traffic");
  for (auto& o : gm->PesMode) o->SetActive(false);
  ai->OnCollisionEnter(car);
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(mover->paused());

  ai->OnCollisionEnter(*player);
  ai->OnCollisionExit(car);  // schedules no resume
  frames(600);
  EXPECT_TRUE(mover->paused());
}

TEST_F(TrafficTest, TimeScaleZeroHoldsTheReactionAndThePause) {
  ai->OnCollisionEnter(*player);
  e.setTimeScale(0);
  frames(600);
  ai->OnCollisionExit(*player);
  frames(600);
  EXPECT_EQ(shown(), 1);
  EXPECT_TRUE(mover->paused());
  e.setTimeScale(1);
  frames(120);
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(mover->paused());
  frames(120);
  EXPECT_FALSE(mover->paused());
}

TEST_F(TrafficTest, NoReactionObjectsMeansNoStop) {
  gm->PesMode.clear();
  const int faults = e.faultCount();
  ai->OnCollisionEnter(*player);
  EXPECT_EQ(e.faultCount(), faults + 1);
  EXPECT_FALSE(mover->paused());
}

}  // namespace
