// The route level controller: level start, countdown, command words, the
// completion and failure guards, the radio and the door button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/store/progress_store.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "game/timer_label.h"
#include "route_fields.h"
#include "route_scene.h"

namespace bg::routetest {
namespace {

using LevelController = RouteTest;

// Compares each axis within 1e-4, since float poses may differ slightly after being copied or
// converted.
void expectVec(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// The bus number indexes four skins, 0 to 3. Both 4 and -1 lie outside the list and must leave the
// scene's own material in place without a fault.
TEST_F(LevelController, StartPutsTheChosenBusOnTheChosenLevel) {
  struct Case {
    int bus;
    const char* skin;
  };
  const Case cases[] = {{0, "Skin0"}, {1, "Skin1"}, {2, "Skin2"}, {3, "Skin3"}, {4, "SceneSkin"}, {-1, "SceneSkin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bus " + std::to_string(c.bus));
    // Setting 0 first makes the later check for 1 meaningful: it passes only if the level start
    // sets the time scale itself.
    e.setTimeScale(0);  // left paused by the last level
    const int faults = e.faultCount();
    StartLevel(2, c.bus);
    GameManager& gm = s.controller();
    EXPECT_EQ(e.faultCount(), faults);
    EXPECT_EQ(e.time().timeScale, 1);
    EXPECT_TRUE(GameManager::Instance == s.gm);
    EXPECT_EQ(gm.levelno, 2);
    EXPECT_EQ(gm.Busno, c.bus);
    EXPECT_EQ(gm.BusBody->GetComponent<Renderer>()->material().name(), c.skin);
    EXPECT_TRUE(gm.Env->activeSelf());
    EXPECT_TRUE(gm.Levels[2]->activeSelf());
    EXPECT_FALSE(gm.Levels[1]->activeSelf());
    EXPECT_TRUE(s.bus->activeSelf());
    EXPECT_TRUE(gm.ActiveBus == s.bus);
    const auto marker = s.levelMarker(2, "StartingPoint");
    expectVec(s.bus->localPosition(), marker->localPosition());
    expectVec(s.bus->localEulerAngles(), marker->localEulerAngles());
    EXPECT_EQ(gm.inst->text(), "Level 2 text");
    // 6 minutes and 45 seconds make 6 * 60 + 45 = 405 seconds.
    EXPECT_FLOAT_EQ(gm.leftTime(), 405);
    EXPECT_EQ(FieldOf<int32_t>(gm, "m_startingMinutes"), 6);
    EXPECT_EQ(FieldOf<int32_t>(gm, "m_seconds"), 45);
    EXPECT_EQ(gm.m_timerLabel->text(), "scene text");  // until the countdown runs
  }
}

// Three instructions cover levels 0 to 2, so level 5 has no text and the start faults there. What
// comes before that step (Env, levelno, Busno) is done; the skin, the level, the bus and the
// starting time come after it and stay untouched.
TEST_F(LevelController, MissingInstructionStopsTheStartBeforeSkinLevelAndBus) {
  RouteSceneOptions o;
  o.instructionCount = 3;
  const int faults = e.faultCount();
  StartLevel(5, 1, o);
  GameManager& gm = s.controller();
  EXPECT_EQ(e.faultCount(), faults + 1);
  EXPECT_TRUE(gm.Env->activeSelf());
  EXPECT_EQ(gm.levelno, 5);
  EXPECT_EQ(gm.Busno, 1);
  EXPECT_EQ(gm.BusBody->GetComponent<Renderer>()->material().name(), "SceneSkin");
  EXPECT_FALSE(gm.Levels[5]->activeSelf());
  EXPECT_FALSE(gm.ActiveBus.live());
  EXPECT_FALSE(s.bus->activeSelf());
  EXPECT_FLOAT_EQ(gm.leftTime(), 0);
  // The rest of the scene carries on.
  Step();
  EXPECT_TRUE(CollVoices::Inst == s.voices);
  EXPECT_TRUE(MyPathManager::Instance == s.path);
}

// Each number is padded to two digits with a space between them, so 6 becomes "0 6", and the two
// numbers of the label are joined by " : ".
TEST(TimerLabel, FormatsEachNumberAsTensSpaceUnits) {
  EXPECT_EQ(FormatTimerNumber(0), "0 0");
  EXPECT_EQ(FormatTimerNumber(6), "0 6");
  EXPECT_EQ(FormatTimerNumber(45), "4 5");
  EXPECT_EQ(FormatTimerNumber(99), "9 9");
  EXPECT_EQ(FormatTimerLabel(6, 44), "0 6 : 4 4");
}

// Seconds are cut down, not rounded: 404.98 is 6 minutes and 44.98 seconds and shows 44. In the
// same way 365.3 gives 6 and 5, and 59.5 gives 0 and 59.
TEST_F(LevelController, CountdownLabelAtTheListedTimes) {
  StartLevel(0);
  GameManager& gm = s.controller();
  gm.GameMangerUIFunc("Skip");
  // The first running frame at 50 frames per second.
  e.frame(0.02);
  EXPECT_EQ(gm.m_timerLabel->text(), "0 6 : 4 4");
  EXPECT_NEAR(gm.leftTime(), 404.98f, 1e-3f);
  struct Case {
    float remaining;
    const char* label;
  };
  for (const Case& c : {Case{365.3f, "0 6 : 0 5"}, Case{59.5f, "0 0 : 5 9"}, Case{0.5f, "0 0 : 0 0"}}) {
    SCOPED_TRACE(c.label);
    // The frame takes its 0.02 off before it writes the label, so the value is set one frame
    // higher to land on the listed time.
    FieldOf<float>(gm, "m_leftTime") = c.remaining + 0.02f;
    e.frame(0.02);
    EXPECT_NEAR(gm.leftTime(), c.remaining, 1e-3f);
    EXPECT_EQ(gm.m_timerLabel->text(), c.label);
  }
  // At 0.5 seconds the label already reads all zeros, yet the level has not failed: failure
  // depends on the time left, not on the label.
  EXPECT_FALSE(gm.isFail);
}

// The pause is 120 frames long, so a countdown using real time would lose about two seconds. The
// 60 frames after "Resume" then take off one second, which shows that counting continues from the
// old value.
TEST_F(LevelController, CountdownStandsStillAtTimeScaleZero) {
  StartLevel(0);
  GameManager& gm = s.controller();
  gm.GameMangerUIFunc("Skip");
  RunTo(1);
  const float left = gm.leftTime();
  const std::string label = gm.m_timerLabel->text();
  gm.GameMangerUIFunc("Pause");
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_EQ(gm.leftTime(), left);
  EXPECT_EQ(gm.m_timerLabel->text(), label);
  gm.GameMangerUIFunc("Resume");
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_NEAR(gm.leftTime(), left - 1, 1e-3f);
}

TEST_F(LevelController, RunningOutFailsTheLevelOnExactlyOneFrame) {
  StartLevel(0);
  GameManager& gm = s.controller();
  // The sound must be playing beforehand, or the failure would have nothing to pause.
  gm.MainSound->Play();
  gm.GameMangerUIFunc("Skip");
  FieldOf<float>(gm, "m_leftTime") = 0.03f;
  e.frame(0.02);
  // After the first frame 0.03 - 0.02 = 0.01 is left, still above zero, so the level must go on.
  EXPECT_FALSE(gm.isFail);
  EXPECT_TRUE(GameManager::m_startTimer);
  e.frame(0.02);  // 0.03 - 0.04 <= 0
  EXPECT_EQ(gm.m_timerLabel->text(), "0 0 : 0 0");
  EXPECT_TRUE(gm.isFail);
  EXPECT_TRUE(gm.LevelFailedPanal->activeSelf());
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_EQ(gm.MainSound->state(), AudioSource::State::Paused);
  // Later frames do nothing: a sound started again stays on.
  const float left = gm.leftTime();
  // The sound serves as a detector: if the failure step ran again on a later frame, it would pause
  // the sound once more.
  gm.MainSound->Play();
  for (int i = 0; i < 30; ++i) e.frame(0.02);
  EXPECT_EQ(gm.MainSound->state(), AudioSource::State::Playing);
  EXPECT_EQ(gm.leftTime(), left);
}

TEST_F(LevelController, RestartedLevelWaitsForSkipBeforeCountingDown) {
  StartLevel(1);
  s.controller().GameMangerUIFunc("Skip");
  RunTo(1);
  EXPECT_LT(s.controller().leftTime(), 405);
  // This reference keeps pointing at the first controller, while the reload fills s.gm with a new
  // one; comparing their liveness proves that the scene was really rebuilt.
  const auto old = s.gm;
  s.controller().GameMangerUIFunc("Restart");
  Step();  // the scene reloads and the new level starts
  ASSERT_FALSE(old.live());
  ASSERT_TRUE(s.gm.live());
  EXPECT_TRUE(GameManager::Instance == s.gm);
  // Fetched only after the reload, because a reference taken earlier would point to the destroyed
  // controller.
  GameManager& gm = s.controller();
  // m_startTimer is static and was true when "Restart" was given, so it does not go back to false
  // merely because a new controller is made.
  EXPECT_FALSE(GameManager::m_startTimer);
  EXPECT_TRUE(gm.InstructionPanal->activeSelf());
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_FLOAT_EQ(gm.leftTime(), 405);
  EXPECT_EQ(gm.m_timerLabel->text(), "scene text");
  gm.GameMangerUIFunc("Skip");
  Step();
  EXPECT_LT(gm.leftTime(), 405);
}

TEST_F(LevelController, CommandWords) {
  // One store serves all the cases, so their order counts: "Menu" must come before "Next", which
  // writes "isNext", or its HasKey check would fail.
  Store& store = progressStore();
  // Some are given paused first: leaving the level keeps the time scale for the next scene to set.
  struct Case {
    const char* word;
    bool pauseFirst;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"Restart", true,
       [this] {
         EXPECT_EQ(e.time().timeScale, 0);
         // A word that leaves the level only requests the load; the scene changes during the next
         // step. The checks before it therefore still see the old level's time scale.
         Step();
         EXPECT_EQ(e.activeSceneName(), "SampleScene");
       }},
      {"Menu", true,
       [&] {
         EXPECT_EQ(e.time().timeScale, 0);
         Step();
         // Index 0 is the "Loader" entry of the build list that StartLevel sets.
         EXPECT_EQ(e.activeSceneIndex(), 0);
         EXPECT_FALSE(store.HasKey("isNext"));
       }},
      {"Next", false,
       [&] {
         EXPECT_EQ(store.GetInt("isNext"), 1);
         Step();
         EXPECT_EQ(e.activeSceneIndex(), 0);
       }},
      {"Pause", false,
       [this] {
         EXPECT_TRUE(s.controller().LevelPausedPanal->activeSelf());
         EXPECT_EQ(e.time().timeScale, 0);
       }},
      {"Resume", true,
       [this] {
         EXPECT_FALSE(s.controller().LevelPausedPanal->activeSelf());
         EXPECT_EQ(e.time().timeScale, 1);
       }},
      {"Skip", false,
       [this] {
         GameManager& gm = s.controller();
         EXPECT_FALSE(gm.InstructionPanal->activeSelf());
         EXPECT_TRUE(GameManager::m_startTimer);
         EXPECT_TRUE(gm.StartButton->enabled());
         EXPECT_TRUE(gm.TurnONEng->activeSelf());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    StartLevel(1);
    // Pausing first gives "Resume" something to undo, and lets "Restart" and "Menu" show that they
    // leave the time scale at 0.
    if (c.pauseFirst) s.controller().GameMangerUIFunc("Pause");
    s.controller().GameMangerUIFunc(c.word);
    c.check();
  }
  // Words that match none, by a letter's case or a space, do nothing.
  for (const char* word : {"skip", "SKIP", "Skip ", "pause", "", "Exit"}) {
    SCOPED_TRACE(word);
    // A fresh level for each word, so that a change made by one cannot hide behind the next.
    StartLevel(1);
    GameManager& gm = s.controller();
    gm.GameMangerUIFunc(word);
    EXPECT_TRUE(gm.InstructionPanal->activeSelf());
    EXPECT_FALSE(GameManager::m_startTimer);
    EXPECT_FALSE(gm.StartButton->enabled());
    EXPECT_FALSE(gm.TurnONEng->activeSelf());
    EXPECT_FALSE(gm.LevelPausedPanal->activeSelf());
    EXPECT_EQ(e.time().timeScale, 1);
    // Catches a word that would change nothing on screen yet but has already asked for another
    // scene.
    EXPECT_FALSE(e.sceneLoadPending());
  }
}

// Completion and failure in every order of two calls.
TEST_F(LevelController, CompletionAndFailureGuards) {
  // In calls, C stands for LevelComp() and F for LevelFailed(), made from left to right. The first
  // outcome wins: "CC" pays 5000 only once and "FC" pays nothing. "CF" keeps the completion but
  // still pauses the sound, so that pause is not covered by the guard against failing a completed
  // level.
  struct Case {
    const char* calls;
    int cash;
    int unlocked;  // level 2 played with "LevelsUnlocked" at 2
    bool completePanel, failedPanel, soundPaused;
  };
  const Case cases[] = {
      {"C", 5000, 3, true, false, false},  {"CC", 5000, 3, true, false, false},
      {"CF", 5000, 3, true, false, true},  {"FC", 0, 2, false, true, true},
      {"FF", 0, 2, false, true, true},     {"F", 0, 2, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    StartLevel(2);
    Store& store = progressStore();
    // Written before the calls because completion reads the stored count: level 2 equals 2, so it
    // becomes 3.
    store.SetInt("LevelsUnlocked", 2);
    store.SetInt("Cash", 0);
    GameManager& gm = s.controller();
    gm.MainSound->Play();
    for (const char* p = c.calls; *p; ++p) (*p == 'C') ? gm.LevelComp() : gm.LevelFailed();
    EXPECT_EQ(store.GetInt("Cash"), c.cash);
    EXPECT_EQ(store.GetInt("LevelsUnlocked"), c.unlocked);
    EXPECT_EQ(gm.LevelCompeletePanal->activeSelf(), c.completePanel);
    EXPECT_EQ(gm.isComp, c.completePanel);
    EXPECT_EQ(gm.LevelFailedPanal->activeSelf(), c.failedPanel);
    EXPECT_EQ(gm.isFail, c.failedPanel);
    EXPECT_EQ(gm.MainSound->state() == AudioSource::State::Paused, c.soundPaused);
  }
}

// Replaying level 1 with 4 open leaves the count at 4 but still pays 5000. In the last case
// 2147480000 + 5000 would be 2147485000, past the 32-bit limit, so the cash ends at 2147483647.
TEST_F(LevelController, CompletionUnlocksOnlyTheHighestOpenLevelAndAlwaysPays) {
  struct Case {
    int level, unlockedBefore, cashBefore, unlockedAfter, cashAfter;
  };
  // Cash near the top of 32 bits stays at the top.
  const Case cases[] = {{3, 3, 0, 4, 5000},          {1, 4, 0, 4, 5000}, {2, 2, 1234, 3, 6234}, {0, 0, 0, 1, 5000},
                        {1, 1, 2147480000, 2, 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StartLevel(c.level);
    progressStore().SetInt("LevelsUnlocked", c.unlockedBefore);
    progressStore().SetInt("Cash", c.cashBefore);
    s.controller().LevelComp();
    EXPECT_EQ(progressStore().GetInt("LevelsUnlocked"), c.unlockedAfter);
    EXPECT_EQ(progressStore().GetInt("Cash"), c.cashAfter);
  }
}

TEST_F(LevelController, RadioCyclesThroughThreeClipsAndButtons) {
  StartLevel(0);
  GameManager& gm = s.controller();
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    gm.ChangingMp3();
    EXPECT_TRUE(gm.aui->isPlaying());
    played.push_back(gm.aui->clip().name());
  }
  // The index moves on before the clip plays, so the first press gives Radio1 and not Radio0.
  // After Radio2 it wraps to 0, and the fourth press leaves it at 1.
  EXPECT_EQ(played, (std::vector<std::string>{"Radio1", "Radio2", "Radio0", "Radio1"}));
  EXPECT_EQ(gm.index, 1);

  gm.horn();
  EXPECT_TRUE(gm.busHorn->isPlaying());

  // The scene is built with this object inactive, so it is switched on first to make its hiding
  // visible.
  gm.DoorOPCL->SetActive(true);
  gm.DooorOpen();
  EXPECT_TRUE(gm.ButtonPressed);
  EXPECT_FALSE(gm.DoorOPCL->activeSelf());
}

}  // namespace
}  // namespace bg::routetest
