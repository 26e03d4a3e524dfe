// The challenge level controller: level start per kind and bus, "Skip" per
// kind, the real-time countdowns and their standing fast through "Pause", the
// coin-level timer, the completion and failure guards and the rewards, and the
// command words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "challenge_scene.h"
#include "platform/core/log.h"
#include "platform/store/progress_store.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "frontend/menu_manager.h"
#include "route/route_fields.h"

namespace bg::challengetest {
namespace {

using routetest::FieldOf;
using ChallengeLevelStart = ChallengeTest;
using ChallengeCountdown = ChallengeTest;
using ChallengeLevelTimer = ChallengeTest;
using ChallengeEnds = ChallengeTest;
using ChallengeCommands = ChallengeTest;

// Keeps the order of the renderer's list, so comparing the result checks the number of materials
// and their slots too.
std::vector<std::string> materialNames(const Ref<GameObject>& mesh) {
  std::vector<std::string> out;
  for (const auto& m : mesh->GetComponent<Renderer>()->materials()) out.push_back(m.name());
  return out;
}

// Three levels of each kind are started one after another in the same engine, so a case also meets
// what the previous one left behind. Buses 0 to 2 have skins; 3, -1 and 7 lie outside that range
// on both sides and must neither paint nor raise a fault.
TEST_F(ChallengeLevelStart, PerKindAndBus) {
  struct Case {
    int level;
    int bus;
  };
  const Case cases[] = {{0, 0}, {3, 1}, {6, 2}, {1, 2}, {4, 3}, {9, -1}, {2, 1}, {5, 0}, {8, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " bus " + std::to_string(c.bus));
    e.setTimeScale(0);              // left paused by the last level
    GameManager1::m_startTimer = true;  // left running by an earlier coin level
    // Taken before the load, because faults add up over the whole loop and only new ones count.
    const int faults = e.faultCount();
    StartLevel(c.level, c.bus);
    GameManager1& gm = s.controller();
    EXPECT_EQ(e.faultCount(), faults);
    EXPECT_EQ(e.time().timeScale, 1);
    EXPECT_FALSE(GameManager1::m_startTimer);
    // The static must point to the controller just built, not to the one from the previous case.
    EXPECT_TRUE(GameManager1::Instance == s.gm);
    EXPECT_EQ(gm.levelno, c.level);
    EXPECT_EQ(gm.Busno, c.bus);
    EXPECT_TRUE(gm.Env->activeSelf());
    EXPECT_TRUE(gm.Levels[c.level]->activeSelf());
    // Wraps round, so level 9 is compared with level 0 instead of reading past the ten levels.
    EXPECT_FALSE(gm.Levels[(c.level + 1) % 10]->activeSelf());
    EXPECT_EQ(gm.inst->text(), "Level " + std::to_string(c.level) + " text");
    EXPECT_TRUE(s.bus->activeSelf());
    EXPECT_TRUE(gm.ActiveBus == s.bus);
    const auto marker = s.levelMarker(c.level, "StartingPoint");
    // Start markers stand at (level, 0, 10), so a bus put at the wrong level's marker is at least
    // one unit off and fails the tolerance.
    EXPECT_NEAR(glm::distance(s.bus->localPosition(), marker->localPosition()), 0, 1e-4f);
    EXPECT_NEAR(s.bus->localEulerAngles().y, marker->localEulerAngles().y, 1e-3f);
    // Three results are accepted because the test does not fix the choice; the fourth sky in the
    // list and the scene's own are both refused.
    const std::string sky = Skybox::current()->material().name();
    EXPECT_TRUE(sky == "Sky0" || sky == "Sky1" || sky == "Sky2") << sky;

    // The skin: each renderer's whole list, D02 and D022 alike; other buses keep the scene's.
    if (c.bus >= 0 && c.bus <= 2) {
      // Buses count from 0 and the lists from 1, so bus 1 expects "BusBody2" and "BusBody2b". The
      // D02 lists follow no such rule and are picked by hand.
      const std::string n = std::to_string(c.bus + 1);
      const std::string trim = c.bus == 0 ? "D021" : c.bus == 1 ? "D0221" : "D023";
      EXPECT_EQ(materialNames(gm.BusBody), (std::vector<std::string>{"BusBody" + n, "BusBody" + n + "b"}));
      EXPECT_EQ(materialNames(gm.BusD), (std::vector<std::string>{"BusD" + n, "BusD" + n + "b"}));
      EXPECT_EQ(materialNames(gm.BusUPTires), (std::vector<std::string>{"BusUPTires" + n, "BusUPTires" + n + "b"}));
      EXPECT_EQ(materialNames(gm.D02), (std::vector<std::string>{trim, trim + "b"}));
      EXPECT_EQ(materialNames(gm.D022), (std::vector<std::string>{trim, trim + "b"}));
      EXPECT_EQ(materialNames(gm.pintudepan), (std::vector<std::string>{"pintudepan" + n, "pintudepan" + n + "b"}));
    } else {
      EXPECT_EQ(materialNames(gm.BusBody), (std::vector<std::string>{"SceneBusBody", "SceneSecond"}));
      EXPECT_EQ(materialNames(gm.D022), (std::vector<std::string>{"SceneD022", "SceneSecond"}));
    }

    const ChallengeKind kind = ChallengeKindOf(c.level);
    EXPECT_EQ(Shown(gm.TimerPanal), kind == ChallengeKind::Coins);
    EXPECT_EQ(Shown(gm.CoinPanal), kind == ChallengeKind::Coins);
    EXPECT_EQ(Shown(gm.Level3Pessenger), c.level == 2);
    EXPECT_EQ(Shown(gm.Level6Pessenger), c.level == 5);
    EXPECT_EQ(Shown(gm.Level9Pessenger), c.level == 8);
    // Passenger levels have music from the first frame; the other kinds stay silent until their
    // countdown.
    EXPECT_EQ(MusicClip(), kind == ChallengeKind::Passengers ? "GamStart1" : "");
    if (kind == ChallengeKind::Race) {
      const PathMover& mover = s.opponentMover(OpponentIndexOf(c.level));
      EXPECT_TRUE(mover.paused());
      EXPECT_FALSE(mover.enabled());
    }
    EXPECT_FALSE(s.vehicle->engineRunning());
    EXPECT_FALSE(Kinematic());
  }
}

TEST_F(ChallengeLevelStart, OnlyLevelOneLogsStop) {
  std::vector<std::string> logged;
  // The sink writes into a local vector, so the old one has to be put back before the function
  // ends.
  const LogSink old = setLogSink([&](std::string_view text, LogKind) { logged.emplace_back(text); });
  StartLevel(1);
  StartLevel(4);
  setLogSink(old);
  // Level 4 is a race as well and is started under the same sink, so a count of one shows that the
  // message belongs to level 1, not to races in general.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), "Stop"), 1);
}

// With three texts, only levels 0 to 2 have one, so starting level 6 fails at its instruction.
// What is already done by then, the environment and the skin, stays; the level and the bus, which
// come later, remain off. This pins the order of steps inside the start.
TEST_F(ChallengeLevelStart, MissingInstructionEndsTheStartBeforeTheLevelAndBus) {
  ChallengeSceneOptions o;
  o.instructionCount = 3;
  const int faults = e.faultCount();
  StartLevel(6, 1, o);
  EXPECT_EQ(e.faultCount(), faults + 1);
  EXPECT_TRUE(s.gm->Env->activeSelf());
  EXPECT_EQ(materialNames(s.gm->BusBody), (std::vector<std::string>{"BusBody2", "BusBody2b"}));
  EXPECT_FALSE(s.gm->Levels[6]->activeSelf());
  EXPECT_FALSE(s.bus->activeSelf());
}

TEST_F(ChallengeCountdown, CoinAndRaceAtTheirInstants) {
  // One level of each kind that counts down: 0 collects coins, 4 is a race.
  for (const int level : {0, 4}) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartLevel(level);
    GameManager1& gm = s.controller();
    Skip();
    EXPECT_FALSE(Shown(gm.InstructionPanal));
    EXPECT_TRUE(s.vehicle->engineRunning()) << "the dashboard button was pressed";
    EXPECT_TRUE(Kinematic());
    EXPECT_FALSE(Shown(gm.CountDown->objectRef()));
    struct Instant {
      double at;
      const char* picture;
      const char* music;
    };
    // Seconds after "Skip". The clip is expected at all four instants, while the picture changes
    // at each.
    const Instant instants[] = {{1, "Three", "CountDownSou"}, {2, "Two", "CountDownSou"},
                                {3, "One", "CountDownSou"}, {4, "Go", "CountDownSou"}};
    for (const Instant& i : instants) {
      // Half a second before each picture the bus must still be held, so an early release between
      // two instants is noticed.
      RunTo(i.at - 0.5);
      EXPECT_TRUE(Kinematic());
      RunTo(i.at);
      EXPECT_TRUE(Shown(gm.CountDown->objectRef())) << i.at;
      EXPECT_EQ(Picture(), i.picture) << i.at;
      EXPECT_EQ(MusicClip(), i.music) << i.at;
      EXPECT_FALSE(GameManager1::m_startTimer);
    }
    // One frame before the release; together with the check at 5 this fixes the moment to a single
    // frame.
    RunTo(5 - kFrame);
    EXPECT_TRUE(Kinematic());
    if (level == 4) {
      EXPECT_FALSE(s.opponentMover(1).enabled());
    }
    RunTo(5);
    EXPECT_FALSE(Kinematic());
    EXPECT_FALSE(Shown(gm.CountDown->objectRef()));
    EXPECT_EQ(MusicClip(), level == 0 ? "GamStart" : "GamStart2");
    EXPECT_TRUE(s.music->loop);
    EXPECT_EQ(GameManager1::m_startTimer, level == 0);
    if (level == 4) {
      EXPECT_TRUE(s.opponentMover(1).enabled());
      EXPECT_FALSE(s.opponentMover(1).paused());
      // Entry 0 belongs to level 1. It must stay off, which shows that just the current level's
      // opponent is released.
      EXPECT_FALSE(s.opponentMover(0).enabled());
    }
  }
}

TEST_F(ChallengeCountdown, SkipPerKind) {
  struct Case {
    int level;
    int minutes, seconds;
    float left;
  };
  // On coin levels the time left is minutes times 60 plus seconds: 1 and 25 give 85. Race and
  // passenger levels hold 6 and 30 but their time left stays 0, so those two numbers are not
  // turned into a running time.
  const Case cases[] = {{0, 0, 50, 50}, {3, 1, 25, 85}, {6, 2, 0, 120}, {1, 6, 30, 0}, {2, 6, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StartLevel(c.level);
    Skip();
    GameManager1& gm = s.controller();
    EXPECT_EQ(FieldOf<int32_t>(gm, "m_startingMinutes"), c.minutes);
    EXPECT_EQ(FieldOf<int32_t>(gm, "m_seconds"), c.seconds);
    EXPECT_FLOAT_EQ(gm.leftTime(), c.left);
    EXPECT_TRUE(s.vehicle->engineRunning());
    // Passenger levels have no countdown: the bus is free at once.
    EXPECT_EQ(Kinematic(), c.level != 2);
    RunTo(1);
    EXPECT_EQ(Shown(gm.CountDown->objectRef()), c.level != 2);
    EXPECT_EQ(MusicClip(), c.level == 2 ? "GamStart1" : "CountDownSou");
  }
}

// The countdown runs on real time and the level timer on scaled time. Pausing at 2.5 s therefore
// leaves "Go" and the release at their usual instants, while the 85 seconds do not shrink until
// "Resume".
TEST_F(ChallengeCountdown, StandsFastThroughPause) {
  StartLevel(3);
  GameManager1& gm = s.controller();
  Skip();
  RunTo(2.5);
  Step([&] { gm.GameMangerUIFunc("Pause"); });
  EXPECT_EQ(e.time().timeScale, 0);
  RunTo(4);
  EXPECT_EQ(Picture(), "Go");
  RunTo(5);
  // Released and the timer switched on, but the timer stands still at time scale 0.
  EXPECT_FALSE(Kinematic());
  EXPECT_TRUE(GameManager1::m_startTimer);
  RunTo(7);
  EXPECT_FLOAT_EQ(gm.leftTime(), 85);
  // The label is written even though no time passes: 85 seconds read as 1 minute 25.
  EXPECT_EQ(gm.m_timerLabel->text(), "0 1 : 2 5");
  Step([&] { gm.GameMangerUIFunc("Resume"); });
  // A further frame after the one that handled "Resume", so that at least one has run entirely at
  // normal speed. Any loss, even 1/60 s, takes the floored label from 25 to 24.
  Step();
  EXPECT_LT(gm.leftTime(), 85);
  EXPECT_EQ(gm.m_timerLabel->text(), "0 1 : 2 4");
}

TEST_F(ChallengeLevelTimer, FirstRunningFrameAndRunOutFrame) {
  struct Case {
    int level;
    const char* first;
  };
  // The first counted frame takes 1/60 s off, and flooring then drops a whole second: 50 becomes
  // 49.98 and shows 49, 120 becomes 119.98 and shows 1 minute 59.
  for (const Case& c : {Case{0, "0 0 : 4 9"}, Case{3, "0 1 : 2 4"}, Case{6, "0 1 : 5 9"}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StartLevel(c.level);
    GameManager1& gm = s.controller();
    const float total = c.level == 0 ? 50 : c.level == 3 ? 85 : 120;
    Skip();
    // Started by hand, so that finding it paused at the end can be credited to the failure.
    s.mainSound->Play();
    RunTo(5);
    EXPECT_EQ(gm.m_timerLabel->text(), "scene text");  // counting starts on the next frame
    Step();
    EXPECT_EQ(gm.m_timerLabel->text(), c.first);
    // Run on to the frame before the time is up, then the one where it is.
    while (gm.leftTime() - static_cast<float>(kFrame) > 0) Step();
    EXPECT_FALSE(Shown(gm.LevelFailedPanal));
    EXPECT_EQ(gm.m_timerLabel->text(), "0 0 : 0 0");  // under a second left: both parts floor to 0
    Step();
    // Not an exact zero: the last frame may carry the value slightly below it.
    EXPECT_LE(gm.leftTime(), 0);
    EXPECT_TRUE(Shown(gm.LevelFailedPanal));
    EXPECT_TRUE(gm.isFail);
    EXPECT_FALSE(GameManager1::m_startTimer);
    EXPECT_EQ(s.mainSound->state(), AudioSource::State::Paused);
    // Five seconds of countdown plus the level's time, so level 3 fails at about 90 s. Two frames
    // of slack absorb the rounding of thousands of small steps.
    EXPECT_NEAR(Since(), 5 + total, 2 * kFrame);
    const float left = gm.leftTime();
    Step();
    EXPECT_FLOAT_EQ(gm.leftTime(), left);  // it stops for good
  }
}

TEST_F(ChallengeLevelTimer, RaceAndPassengerLevelsNeverCount) {
  for (const int level : {1, 2}) {
    StartLevel(level);
    // Set after StartLevel, since the start clears the flag.
    GameManager1::m_startTimer = true;  // even with the flag left on
    Skip();
    // Well past the release at 5 s, when a coin level would already be counting.
    RunTo(8);
    EXPECT_FLOAT_EQ(s.gm->leftTime(), 0);
    EXPECT_EQ(s.gm->m_timerLabel->text(), "scene text");
    EXPECT_FALSE(Shown(s.gm->LevelFailedPanal));
  }
}

// --- completion and failure

int32_t Cash() { return progressStore().GetInt("Cash"); }
int32_t Unlocked() { return progressStore().GetInt("LevelsUnlocked1"); }

// Coin levels pay twice the coins held, so 40 coins give 80; race and passenger levels pay a flat
// 5000 whatever the coins. The unlock value rises by one only when it equals the level just won: 3
// at level 3 becomes 4, but 5 at level 0 and 0 at level 4 stay as they are.
TEST_F(ChallengeEnds, RewardByKindAndTheUnlockRule) {
  struct Case {
    int level;
    int unlocked;    // before
    int coins;
    int cash;        // paid
    int unlockedAfter;
  };
  const Case cases[] = {{3, 3, 40, 80, 4}, {0, 5, 10, 20, 5}, {6, 6, 0, 0, 7},  {1, 1, 40, 5000, 2},
                        {4, 0, 0, 5000, 0}, {9, 9, 5, 5000, 10}, {2, 2, 0, 5000, 3}, {8, 0, 0, 5000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    progressStore().SetInt("LevelsUnlocked1", c.unlocked);
    progressStore().SetInt("Cash", 1000);
    // Set before the load, so the start has to leave the coins alone for the payment to come out
    // right.
    CheckPointManager1::coins = c.coins;
    StartLevel(c.level);
    s.gm->LevelComp();
    EXPECT_EQ(Cash(), 1000 + c.cash);
    EXPECT_EQ(Unlocked(), c.unlockedAfter);
    EXPECT_TRUE(Shown(s.gm->LevelCompeletePanal));
    EXPECT_TRUE(s.gm->isComp);
  }
}

TEST_F(ChallengeEnds, CashIsHeldAtTheTopAndLevelsOutsideTheModePayNothing) {
  // Adding 5000 would pass the largest 32-bit value, 2147483647; the sum must stop there and not
  // wrap to a negative number.
  progressStore().SetInt("Cash", 2147483000);
  StartLevel(1);
  s.gm->LevelComp();
  EXPECT_EQ(Cash(), 2147483647);

  progressStore().SetInt("Cash", 700);
  StartLevel(0);
  // Changed only after level 0 has started, because the scene has ten levels and could not start
  // this one.
  MenuManager::Level_num1 = 12;  // a level the mode does not offer
  s.gm->LevelComp();
  EXPECT_EQ(Cash(), 700);
  EXPECT_TRUE(Shown(s.gm->LevelCompeletePanal));
}

TEST_F(ChallengeEnds, GuardsInEveryOrder) {
  // Completed, then failed: the failure only pauses the sound.
  StartLevel(1);
  s.gm->LevelComp();
  // Played again first, so the paused state below can only come from LevelFailed.
  s.mainSound->Play();
  s.gm->LevelFailed();
  EXPECT_EQ(s.mainSound->state(), AudioSource::State::Paused);
  EXPECT_FALSE(Shown(s.gm->LevelFailedPanal));
  EXPECT_FALSE(s.gm->isFail);

  // Failed, then completed: no reward, no unlock (a failed level is not won), no panel.
  progressStore().SetInt("Cash", 0);
  // Equal to the level, the one value at which a win would raise it to 5, so an unchanged 4 shows
  // that the unlock was really held back.
  progressStore().SetInt("LevelsUnlocked1", 4);
  StartLevel(4);
  s.gm->LevelFailed();
  EXPECT_TRUE(Shown(s.gm->LevelFailedPanal));
  s.gm->LevelComp();
  EXPECT_EQ(Cash(), 0);
  EXPECT_EQ(Unlocked(), 4);
  EXPECT_FALSE(Shown(s.gm->LevelCompeletePanal));
  EXPECT_FALSE(s.gm->isComp);

  // Failed twice: one panel, the sound paused each time.
  s.mainSound->Play();
  s.gm->LevelFailed();
  EXPECT_EQ(s.mainSound->state(), AudioSource::State::Paused);

  // Completed twice: paid twice.
  progressStore().SetInt("Cash", 0);
  StartLevel(5);
  s.gm->LevelComp();
  s.gm->LevelComp();
  // Two payments of 5000: isComp, set by the first call, does not stop the second.
  EXPECT_EQ(Cash(), 10000);
}

TEST_F(ChallengeCommands, WordsInTheirOrder) {
  StartLevel(2);
  GameManager1& gm = s.controller();
  Step([&] { gm.GameMangerUIFunc("Pause"); });
  EXPECT_TRUE(Shown(gm.LevelPausedPanal));
  EXPECT_EQ(e.time().timeScale, 0);
  Step([&] { gm.GameMangerUIFunc("pause"); });  // case matters
  Step([&] { gm.GameMangerUIFunc("Resume"); });
  EXPECT_FALSE(Shown(gm.LevelPausedPanal));
  EXPECT_EQ(e.time().timeScale, 1);
  Step([&] { gm.GameMangerUIFunc("Next"); });
  // Checked before the next frame, as the word stores this value at once while the scene change is
  // looked for one frame later.
  EXPECT_EQ(progressStore().GetInt("isNext1"), 1);
  Step();
  EXPECT_EQ(e.activeSceneIndex(), 0);

  StartLevel(2);
  // Reaches the controller through `s`, because the local `gm` belongs to the scene that the
  // second StartLevel replaced.
  Step([this] { s.gm->GameMangerUIFunc("Restart"); });
  Step();
  EXPECT_EQ(e.activeSceneName(), "SampleScene1");
  // The restart has rebuilt the scene and refilled `s`, so this is the new scene's panel, and the
  // level waits for "Skip" again.
  EXPECT_TRUE(Shown(s.gm->InstructionPanal));
  Step([this] { s.gm->GameMangerUIFunc("Menu"); });
  Step();
  EXPECT_EQ(e.activeSceneIndex(), 0);
}

}  // namespace
}  // namespace bg::challengetest
