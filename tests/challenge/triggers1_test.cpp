// The challenge trigger handler and the race-opponent finish sensor: coins
// and their tally across levels of one process, the pick-up and drop-off
// timelines with their passengers, the finish and its second entry, failures
// inside a finish, damage, and an opponent reaching the race finish.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actors/cccclollll.h"
#include "actors/pessenger_ai.h"
#include "challenge_scene.h"
#include "platform/store/progress_store.h"

namespace bg::challengetest {
namespace {

using ChallengeTriggers = ChallengeTest;
using ChallengeStops = ChallengeTest;
using ChallengeFinish = ChallengeTest;

// Each call reads the store anew, so an expectation sees what has been paid up to that frame.
int32_t Cash() { return progressStore().GetInt("Cash"); }

bool Walking(const Ref<GameObject>& p) { return p->GetComponent<PessengerAi>()->MoveToward; }

// Game time, so stop sequences are timed the way they wait.
double GameSince(const Engine& e, double mark) { return e.time().time - mark; }

// The tally is static and StartLevel does not clear it. A coin adds 5: two coins in level 3 give
// 10, and three more in level 0 bring it to 25.
TEST_F(ChallengeTriggers, CoinTallyAcrossLevelsOfOneProcess) {
  StartLevel(3);
  for (int k = 0; k < 2; ++k) Enter(Volume("Coin"));
  EXPECT_EQ(s.gm->m_Coin_Lable->text(), "10");
  StartLevel(0);  // a new level: the tally lives on
  std::vector<GameObject*> coins;
  for (int k = 0; k < 3; ++k) {
    GameObject& c = Volume("Coin");
    Enter(c);
    EXPECT_FALSE(c.activeSelf());
    coins.push_back(&c);
  }
  EXPECT_EQ(CheckPointManager1::coins, 25);
  EXPECT_EQ(s.gm->m_Coin_Lable->text(), "25");
  // Completion is called directly, without a finish volume, so the pay comes from the tally alone:
  // twice 25 is 50.
  s.gm->LevelComp();
  EXPECT_EQ(Cash(), 50);
}

// Tags match by exact case, so "coin" adds nothing. "Damage" fails the level through Touch but not
// through Enter, and this is why it appears in both halves.
TEST_F(ChallengeTriggers, OtherTagsAndDamage) {
  StartLevel(0);
  for (const char* tag : {"Untagged", "Player", "coin", "Damage"}) Enter(Volume(tag));
  EXPECT_EQ(CheckPointManager1::coins, 0);
  EXPECT_FALSE(Shown(s.gm->LevelFailedPanal));
  // The sound has to be playing first, or the Paused state checked at the end would not show that
  // the failure stopped it.
  s.mainSound->Play();
  Touch(Volume("Obstacle"));
  EXPECT_FALSE(Shown(s.gm->LevelFailedPanal));
  Touch(Volume("Damage"));
  EXPECT_TRUE(Shown(s.gm->LevelFailedPanal));
  EXPECT_EQ(s.mainSound->state(), AudioSource::State::Paused);
}

// Times count from the entry: the bus stands at the marker after 1 s, the pick-up camera is on at
// 2.25 s, passengers set off one per second from 3.25 s, and control returns at 11.25 s plus one
// second per passenger. So 0 passengers end at 11.25 s and 3 at 14.25 s.
TEST_F(ChallengeStops, PickUpTimelineWithNoneOrSeveralPassengers) {
  for (const int n : {0, 3}) {
    SCOPED_TRACE(std::to_string(n) + " passengers");
    ChallengeSceneOptions o;
    o.waitingPerLevel = n;
    StartLevel(2, 0, o);
    GameManager1& gm = s.controller();
    Skip();
    GameObject& pick = Volume("Pick");
    Step([&] { Enter(pick); });
    const double t0 = e.time().time;
    EXPECT_FALSE(pick.activeSelf());
    EXPECT_TRUE(Kinematic());
    EXPECT_FALSE(Shown(gm.BusController));
    EXPECT_TRUE(Shown(gm.Flicker));
    // Runs to an offset from t0, not for a duration, so calls must go forward in time; an offset
    // already passed runs no frame. The 1e-6 absorbs rounding in the summed frame times, which
    // could otherwise cost an extra frame.
    auto runTo = [&](double t) {
      while (GameSince(e, t0) + 1e-6 < t) Step();
    };
    const auto marker = s.levelMarker(2, "Go");
    // Checking one frame before the mark and again on it pins the event to a single frame. The
    // same pattern is used for the walkers and the end of the stop.
    runTo(1 - kFrame);
    EXPECT_GT(glm::distance(s.bus->localPosition(), marker->localPosition()), 1);
    runTo(1);
    EXPECT_NEAR(glm::distance(s.bus->localPosition(), marker->localPosition()), 0, 1e-4f);
    runTo(2);
    EXPECT_FALSE(Shown(gm.Flicker));
    EXPECT_FALSE(Shown(gm.BusPickCam));
    runTo(2.25);
    EXPECT_TRUE(Shown(gm.BusPickCam));
    EXPECT_FALSE(Shown(gm.MainDRVcam));
    std::vector<Ref<GameObject>> people;
    for (GameObject* p : gm.Level3Pessenger->children()) people.push_back(p->ref());
    for (int k = 0; k < n; ++k) {
      runTo(3.25 + k - kFrame);
      // For k = 1 the passenger must still stand one frame before 4.25 s and be walking at 4.25 s.
      EXPECT_FALSE(Walking(people[k])) << k;
      runTo(3.25 + k);
      EXPECT_TRUE(Walking(people[k])) << k;
      EXPECT_FALSE(people[k]->GetChild(0)->activeSelf());  // the waiting sign goes
    }
    EXPECT_EQ(s.cpm->Pessenger.Length(), n);
    runTo(11.25 + n - kFrame);
    EXPECT_TRUE(Kinematic());
    EXPECT_FALSE(Shown(gm.MainDRVcam));
    runTo(11.25 + n);
    EXPECT_FALSE(Kinematic());
    EXPECT_TRUE(Shown(gm.MainDRVcam));
    EXPECT_FALSE(Shown(gm.BusPickCam));
    EXPECT_TRUE(Shown(gm.BusController));
    // A pick-up hands the bus back without completing the level; that is left to the drop-off.
    EXPECT_FALSE(Shown(gm.LevelCompeletePanal));
  }
}

TEST_F(ChallengeStops, DropOffShowsTheLevelsSeatedGroupAndCompletes) {
  struct Case {
    int level;
    int walkers;  // the seated group shown, plus any "P1" still about
  };
  // The passenger levels count 2 seated and 3 waiting passengers, so they end at 11.25 + 5 = 16.25
  // s. Level 0 is a coin level with nobody aboard: it ends at 11.25 s and pays nothing, as no coin
  // was taken.
  for (const Case c : {Case{2, 2 + 3}, Case{5, 2 + 3}, Case{8, 2 + 3}, Case{0, 0}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The store outlives each pass of the loop, so without this reset the pay of one case would
    // add to the next.
    progressStore().SetInt("Cash", 0);
    StartLevel(c.level);
    GameManager1& gm = s.controller();
    // (Level 0's countdown would release the held bus at its end.)
    if (ChallengeKindOf(c.level) == ChallengeKind::Passengers) Skip();
    GameObject& drop = Volume("Drop");
    Step([&] { Enter(drop); });
    const double t0 = e.time().time;
    EXPECT_FALSE(drop.activeSelf());
    while (GameSince(e, t0) + 1e-6 < 2.25) Step();
    EXPECT_TRUE(Shown(gm.BusPickCam));
    // The group shown follows the level index: 2, 5 and 8 each show their own, and level 0 shows
    // none of the three.
    EXPECT_EQ(Shown(s.cpm->L3PessOnBus), c.level == 2);
    EXPECT_EQ(Shown(s.cpm->L6PessOnBus), c.level == 5);
    EXPECT_EQ(Shown(s.cpm->L9PessOnBus), c.level == 8);
    while (GameSince(e, t0) + 1e-6 < 3.25) Step();
    EXPECT_EQ(s.cpm->Pessenger.Length(), c.walkers);
    const double end = 11.25 + c.walkers;
    while (GameSince(e, t0) + 1e-6 < end - kFrame) Step();
    EXPECT_FALSE(Shown(gm.LevelCompeletePanal));
    // The loop above stops one frame short of the end, so this single step must bring up the
    // panel.
    Step();
    EXPECT_TRUE(Shown(gm.LevelCompeletePanal));
    EXPECT_EQ(Cash(), c.level == 0 ? 0 : 5000);
    // The level is over: the bus stays held and out of the player's hands.
    RunTo(Since() + 1);
    EXPECT_TRUE(Kinematic());
    EXPECT_FALSE(Shown(gm.BusController));
    EXPECT_TRUE(Shown(gm.BusPickCam));
  }
}

// Each entry runs its own sequence, with the ending at 0.5 s and the completion at 5 s. The second
// entry falls one frame after 0.25 s, so its completion comes at 5.25 s plus a frame and takes the
// cash from 5000 to 10000.
TEST_F(ChallengeFinish, EndingThenCompletionAndASecondEntryPaysTwice) {
  progressStore().SetInt("Cash", 0);
  StartLevel(4);
  GameManager1& gm = s.controller();
  GameObject& line = Volume("FinishRace");
  Step([&] { Enter(line); });
  const double t0 = e.time().time;
  while (GameSince(e, t0) + 1e-6 < 0.25) Step();
  Step([&] { Enter(line); });  // out and back in within the first half second
  // Unlike a coin, a pick-up or a drop-off, the finish volume stays active when entered, so it can
  // be entered again.
  EXPECT_TRUE(line.activeSelf());
  while (GameSince(e, t0) + 1e-6 < 0.5 - kFrame) Step();
  EXPECT_FALSE(gm.isComp);
  EXPECT_FALSE(Kinematic());
  Step();
  EXPECT_TRUE(gm.isComp);
  EXPECT_TRUE(Kinematic());
  EXPECT_FALSE(Shown(gm.MainDRVcam));
  EXPECT_TRUE(Shown(gm.EndingCam[4]));
  EXPECT_TRUE(Shown(gm.FireWork[4]));
  EXPECT_FALSE(Shown(gm.EndingCam[1]));
  while (GameSince(e, t0) + 1e-6 < 5 - kFrame) Step();
  EXPECT_FALSE(Shown(gm.LevelCompeletePanal));
  Step();
  EXPECT_TRUE(Shown(gm.LevelCompeletePanal));
  EXPECT_EQ(Cash(), 5000);
  while (GameSince(e, t0) + 1e-6 < 5.25 + kFrame) Step();
  EXPECT_EQ(Cash(), 10000);
}

// The failure comes 2 s in, after the ending has begun at 0.5 s and before the completion at 5 s.
// It pauses the sound, but the failed panel stays hidden and the level still pays.
TEST_F(ChallengeFinish, FailuresInsideTheEndingOnlyPauseTheSound) {
  struct Case {
    const char* name;
    int level;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"damage", 0, [this] { Touch(Volume("Damage")); }},
      {"opponent", 1,
       [this] {
         GameObject& line = Volume("FinishRace");
         // The sensor is put on the opponent and called by hand, so the test needs no real overlap
         // between opponent and line.
         auto& sensor = s.gm->Oponent[0]->addComponent<CCCClollll>();
         e.guard(sensor, [&] { sensor.OnTriggerEnter(line); });
       }},
      {"timer", 3, [this] { s.gm->LevelFailed(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    progressStore().SetInt("Cash", 0);
    // Sets a known tally, since the value carries over between cases. The two coin levels then pay
    // 2 x 10 = 20, while the race pays 5000 whatever the tally.
    CheckPointManager1::coins = 10;
    StartLevel(c.level);
    GameManager1& gm = s.controller();
    s.mainSound->Play();
    GameObject& finish = Volume(c.level == 1 ? "FinishRace" : "Finish");
    Step([&] { Enter(finish); });
    const double t0 = e.time().time;
    while (GameSince(e, t0) + 1e-6 < 2) Step();
    Step(c.fail);
    EXPECT_EQ(s.mainSound->state(), AudioSource::State::Paused);
    EXPECT_FALSE(Shown(gm.LevelFailedPanal));
    while (GameSince(e, t0) + 1e-6 < 5) Step();
    EXPECT_TRUE(Shown(gm.LevelCompeletePanal));
    EXPECT_EQ(Cash(), c.level == 1 ? 5000 : 20);
  }
}

TEST_F(ChallengeFinish, OpponentReachingTheRaceFinishFailsTheLevel) {
  StartLevel(7);
  GameManager1& gm = s.controller();
  auto& sensor = gm.Oponent[2]->addComponent<CCCClollll>();
  Step();
  // "Finish" ends a level for the bus but means nothing to the opponent's sensor, which reacts to
  // "FinishRace".
  for (const char* tag : {"Finish", "Coin", "Untagged"}) {
    GameObject& v = Volume(tag);
    e.guard(sensor, [&] { sensor.OnTriggerEnter(v); });
  }
  EXPECT_FALSE(Shown(gm.LevelFailedPanal));
  GameObject& line = Volume("FinishRace");
  e.guard(sensor, [&] { sensor.OnTriggerEnter(line); });
  EXPECT_TRUE(Shown(gm.LevelFailedPanal));
  // The bus arriving later completes nothing.
  progressStore().SetInt("Cash", 0);
  Step([&] { Enter(line); });
  // Six seconds is past the 5 s at which a completion would have shown its panel and paid.
  RunTo(Since() + 6);
  EXPECT_FALSE(Shown(gm.LevelCompeletePanal));
  EXPECT_EQ(Cash(), 0);
}

}  // namespace
}  // namespace bg::challengetest
