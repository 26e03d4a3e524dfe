// The stunt level controller: level start with each bus, the real-time start
// countdown (also through "Pause"), the level track by index, the command
// words, completion and failure, and both continues.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game_types.h"
#include "platform/store/progress_store.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "frontend/menu_manager.h"
#include "stunt_scene.h"
#include "support/type_listing.h"

namespace bg::stunttest {
namespace {

using StuntController = StuntTest;

// Reads the head of the list only, so a check on the length of the list has to go through
// materials() instead.
std::string firstMaterial(const Ref<GameObject>& o) { return o->GetComponent<Renderer>()->material().name(); }

// The three checks are non-fatal, so one failure reports each axis that is off by more than 1e-4.
void expectVec(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Buses 0 to 2 take skin sets 1 to 3. Bus 3 has no set, so its meshes must keep the "Scene..."
// materials that BuildStuntScene gave them.
TEST_F(StuntController, StartPutsTheChosenBusWithItsSkinOnTheChosenCourse) {
  struct Case {
    int bus;
    const char* body;
    const char* d02;
    const char* wing;
  };
  const Case cases[] = {{0, "BusBody1", "D02_1", "Wing1"},
                        {1, "BusBody2", "D02_2", "Wing2"},
                        {2, "BusBody3", "D02_3", "Wing3"},
                        {3, "SceneBusBody", "SceneD02", "SceneLW"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("bus " + std::to_string(c.bus));
    e.setTimeScale(0);  // left paused by the last level
    // Taken before the load, so a fault raised while the scene is built or in its first frame
    // shows up as a difference.
    const int faults = e.faultCount();
    StartLevel(4, c.bus);
    GameManager2& gm = s.controller();
    EXPECT_EQ(e.faultCount(), faults);
    EXPECT_EQ(e.time().timeScale, 1);
    EXPECT_TRUE(GameManager2::Instance == s.gm);
    EXPECT_EQ(gm.levelno, 4);
    EXPECT_EQ(gm.Busno, c.bus);
    EXPECT_EQ(firstMaterial(gm.BusBody), c.body);
    EXPECT_EQ(gm.BusBody->GetComponent<Renderer>()->materials().size(), 2u);  // the whole list replaced
    EXPECT_EQ(firstMaterial(gm.D02), c.d02);
    EXPECT_EQ(firstMaterial(gm.D022), c.bus == 3 ? "SceneD022" : c.d02);  // both doors take the D02 lists
    EXPECT_EQ(firstMaterial(gm.LW), c.wing);
    EXPECT_EQ(firstMaterial(gm.RW), c.bus == 3 ? "SceneRW" : c.wing);
    const std::string sky = Skybox::current()->material().name();
    // The scene offers Sky0 to Sky3 and starts with SceneSky. Any of the first three passes; the
    // fourth entry and an unchanged sky both fail.
    EXPECT_TRUE(sky == "Sky0" || sky == "Sky1" || sky == "Sky2") << sky;
    EXPECT_TRUE(gm.Levels[4]->activeSelf());
    EXPECT_FALSE(gm.Levels[3]->activeSelf());
    EXPECT_TRUE(s.bus->activeSelf());
    EXPECT_TRUE(gm.ActiveBus == s.bus);
    // Marker 4 stands at (400, 1.2, 10) with a yaw of 20 degrees, so a bus put on another course's
    // marker cannot match.
    expectVec(s.bus->localPosition(), s.startMarker(4)->localPosition());
    expectVec(s.bus->localEulerAngles(), s.startMarker(4)->localEulerAngles());
    EXPECT_TRUE(GameManager2::Check.object() == s.startMarker(4));
    EXPECT_TRUE(s.body->isKinematic());  // the countdown holds it
  }
}

// The second pass pauses first, which sets the time scale to 0. A countdown that waited on game
// time would never show a picture there.
TEST_F(StuntController, CountdownRunsOnRealTimeAndStartsTheEngineAtGo) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "paused during the countdown" : "running");
    StartLevel(5);
    GameManager2& gm = s.controller();
    const GameObject& image = gm.CountDown->gameObject();
    if (paused) gm.GameMangerUIFunc("Pause");
    struct Instant {
      double at;
      const char* picture;  // nullptr: the image is hidden
      bool engine;
      bool held;
      const char* music;
    };
    // Pictures change each second from 3 s, the engine starts with "Go" at 6 s and the body is let
    // go at 7 s. The rows at 2.95 and 6.95 lie one 0.05 s frame before a change, so an early one
    // is caught too.
    const Instant instants[] = {{2.95, nullptr, false, true, ""},     {3.0, "Three", false, true, "CountDownSou"},
                                {4.0, "Two", false, true, "CountDownSou"}, {5.0, "One", false, true, "CountDownSou"},
                                {6.0, "Go", true, true, "CountDownSou"},    {6.95, "Go", true, true, "CountDownSou"},
                                {7.0, nullptr, true, false, "GamStart1"}};
    for (const Instant& i : instants) {
      SCOPED_TRACE("at " + std::to_string(i.at));
      // The times count from the Mark() inside StartLevel, so each call only runs the frames still
      // lacking: from 3.0 to 4.0 it adds one second, not four.
      RunReal(i.at, 0.05);
      EXPECT_EQ(image.activeSelf(), i.picture != nullptr);
      if (i.picture) {
        EXPECT_EQ(gm.CountDown->sprite().name(), i.picture);
      }
      EXPECT_EQ(s.vehicle->engineRunning(), i.engine);
      EXPECT_EQ(s.body->isKinematic(), i.held);
      EXPECT_EQ(s.musicPlaying(), i.music);
    }
    EXPECT_TRUE(GameManager2::m_startTimer);
    // The end of the countdown must not lift a pause made while it ran.
    EXPECT_EQ(e.time().timeScale, paused ? 0 : 1);
    // A static, so it is cleared by hand; otherwise the second pass could succeed on the value
    // left by the first.
    GameManager2::m_startTimer = false;
  }
}

// The rows up to 9 agree with the index modulo four: 5 gives track 1, 7 gives 3, 8 is back at 0.
// Index 10 gets no track, but its bus is still released.
TEST_F(StuntController, LevelTrackFollowsTheLevelIndex) {
  const std::pair<int, const char*> cases[] = {{0, "GamStart"}, {5, "GamStart1"}, {6, "GamStart2"}, {7, "GamStart3"},
                                               {8, "GamStart"}, {9, "GamStart1"}, {10, ""}};
  for (const auto& [level, track] : cases) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartLevel(level);
    // Just past the release at 7 s. The countdown clip started at 3 s and lasts 4.5 s, so it would
    // still sound here; the silence expected for level 10 means it was cut off.
    RunReal(7.05);
    EXPECT_EQ(s.musicPlaying(), track);
    EXPECT_FALSE(s.body->isKinematic());
  }
}

TEST_F(StuntController, CommandWords) {
  StartLevel(0);
  GameManager2& gm = s.controller();
  gm.GameMangerUIFunc("Pause");
  EXPECT_TRUE(gm.LevelPausedPanal->activeSelf());
  EXPECT_EQ(e.time().timeScale, 0);
  // Matching is exact: a wrong case, a method's name or an empty word leaves the pause as it was.
  for (const char* nothing : {"Skip", "pause", "Coinsss", ""}) gm.GameMangerUIFunc(nothing);
  EXPECT_TRUE(gm.LevelPausedPanal->activeSelf());
  EXPECT_EQ(e.time().timeScale, 0);
  gm.GameMangerUIFunc("Resume");
  EXPECT_FALSE(gm.LevelPausedPanal->activeSelf());
  EXPECT_EQ(e.time().timeScale, 1);
  gm.GameMangerUIFunc("Next");
  EXPECT_EQ(progressStore().GetInt("isNext2"), 1);
  // The scene change is looked for only after a frame has run. Index 0 is "Loader" in the build
  // list of StartLevel.
  Step();
  EXPECT_EQ(e.activeSceneIndex(), 0);
  StartLevel(0);
  // The controller is fetched again because gm belongs to the scene that "Next" left.
  s.controller().GameMangerUIFunc("Restart");
  Step();
  EXPECT_EQ(e.activeSceneName(), "SampleScene2");
  // Restart runs the build function again, which refills s, so s.gm already names the new
  // controller here.
  EXPECT_TRUE(GameManager2::Instance == s.gm);  // the new scene's controller
}

// A tally of 35 pays 70. The unlock count rises only when it equals the level just played: 3
// becomes 4, while 5 stays. A failed run gets neither cash nor panel until a continue clears the
// failure.
TEST_F(StuntController, CompletionPaysTwiceTheTallyAndUnlocksOnlyAnUnfailedRun) {
  struct Case {
    const char* name;
    int unlocked;  // "LevelsUnlocked2" before
    bool failed;
    bool continued;
    int unlockedAfter;
    int cash;
    bool panel;
  };
  const Case cases[] = {{"highest open level", 3, false, false, 4, 70, true},
                        {"an earlier level", 5, false, false, 5, 70, true},
                        {"after a fail volume", 3, true, false, 3, 0, false},
                        {"after a fail and a continue", 3, true, true, 4, 70, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartLevel(3);
    GameManager2& gm = s.controller();
    // Both values are written for each case, since a completion in the case before has changed
    // them.
    progressStore().SetInt("LevelsUnlocked2", c.unlocked);
    progressStore().SetInt("Cash", 0);
    CheckPointManager2::coins = 35;
    if (c.failed) gm.LevelFailed();
    if (c.continued) gm.VideoRD();
    gm.LevelComp();
    EXPECT_EQ(progressStore().GetInt("LevelsUnlocked2"), c.unlockedAfter);
    EXPECT_EQ(progressStore().GetInt("Cash"), c.cash);
    EXPECT_EQ(gm.LevelCompeletePanal->activeSelf(), c.panel);
    EXPECT_EQ(gm.isComp, c.panel);
  }
}

TEST_F(StuntController, CashStopsAtTheLargest32BitValue) {
  StartLevel(0);
  progressStore().SetInt("Cash", INT32_MAX - 10);
  // Doubled, this is INT32_MAX - 1, which still fits; it is the addition to the stored cash that
  // would overflow and has to be capped.
  CheckPointManager2::coins = INT32_MAX / 2;
  s.controller().LevelComp();
  EXPECT_EQ(progressStore().GetInt("Cash"), INT32_MAX);
}

TEST_F(StuntController, FailureShowsThePanelOnceAndNeverAfterCompletion) {
  StartLevel(0);
  GameManager2& gm = s.controller();
  gm.isComp = true;
  gm.LevelFailed();
  EXPECT_FALSE(gm.LevelFailedPanal->activeSelf());
  EXPECT_FALSE(gm.isFail);
  gm.isComp = false;
  gm.LevelFailed();
  EXPECT_TRUE(gm.LevelFailedPanal->activeSelf());
  EXPECT_TRUE(gm.isFail);
  // Hidden by hand, so that a second failure showing the panel again would be noticed.
  gm.LevelFailedPanal->SetActive(false);
  gm.LevelFailed();  // already failed
  EXPECT_FALSE(gm.LevelFailedPanal->activeSelf());
}

// With 45 coins the price of 50 is not met: tally, label, failure state, time scale and bus
// position must all stay as they were.
TEST_F(StuntController, PaidContinueWithoutFiftyCoinsOnlyShowsTheNotice) {
  StartLevel(0);
  RunReal(7.1);
  GameManager2& gm = s.controller();
  CheckPointManager2::coins = 45;
  gm.LevelFailed();
  const Vec3 where = s.bus->position();
  e.setTimeScale(0.2f);
  Mark();
  gm.Coinsss();
  EXPECT_TRUE(gm.NoCashPanal->activeSelf());
  // Both runs count game time from the one Mark(), so the notice is checked just before and at one
  // second. At a scale of 0.2 that second takes 5 s of real time.
  RunGame(0.99, 0.01);
  EXPECT_TRUE(gm.NoCashPanal->activeSelf());
  RunGame(1.0, 0.01);
  EXPECT_FALSE(gm.NoCashPanal->activeSelf());
  EXPECT_NEAR(RealSince(), 5, 0.06);  // a scaled second at 0.2
  EXPECT_EQ(CheckPointManager2::coins, 45);
  EXPECT_EQ(gm.m_Coin_Lable->text(), "scene");
  EXPECT_TRUE(gm.isFail);
  EXPECT_TRUE(gm.LevelFailedPanal->activeSelf());
  EXPECT_EQ(e.time().timeScale, 0.2f);
  expectVec(s.bus->position(), where);
}

TEST_F(StuntController, ContinuesPutTheBusOnTheLastCheckpoint) {
  for (const bool paid : {true, false}) {
    SCOPED_TRACE(paid ? "paid" : "free");
    StartLevel(0);
    RunReal(7.1);
    GameManager2& gm = s.controller();
    // The height of 4 and the yaw of 30 are what the bus must take over; it is placed 0.2 above
    // the checkpoint, at 4.2.
    GameObject& check = Volume("CheckPoint", Vec3(3, 4, 50), 30);
    Enter(check);
    CheckPointManager2::coins = 60;
    // The bus is put below the course and kept moving, so the continue has to both relocate it and
    // stop it.
    s.bus->setPosition(Vec3(0, -30, 90));
    s.body->setVelocity(Vec3(0, -20, 10));
    e.setTimeScale(0.2f);  // failed in slow motion
    gm.LevelFailed();
    if (paid)
      gm.Coinsss();
    else
      gm.VideoRD();
    // The paid continue takes 50 of the 60 coins and rewrites the label. The free one touches
    // neither, so the label keeps its built text.
    EXPECT_EQ(CheckPointManager2::coins, paid ? 10 : 60);
    EXPECT_EQ(gm.m_Coin_Lable->text(), paid ? "10" : "scene");
    expectVec(s.bus->localPosition(), Vec3(3, 4.2f, 50));
    expectVec(s.bus->localEulerAngles(), Vec3(0, 30, 0));
    EXPECT_FALSE(gm.LevelFailedPanal->activeSelf());
    EXPECT_FALSE(gm.isFail);
    EXPECT_FALSE(gm.isComp);
    EXPECT_FALSE(s.body->isKinematic());
    expectVec(s.body->velocity(), Vec3(0));
    // Only the paid continue restores normal speed; the free one goes on in slow motion.
    EXPECT_FLOAT_EQ(e.time().timeScale, paid ? 1.0f : 0.2f);
  }
}

TEST(StuntRegistration, FieldsInDeclaredOrder) {
  registerGameTypes();
  const TypeInfo* t = Registry::instance().find("GameManager2");
  ASSERT_NE(t, nullptr);
  const auto names = testing_support::fieldNames(*t);
  // Fatal on purpose: the fixed indexes below would read past the end of a shorter list. Statics
  // count as fields here.
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names[0], "static Instance: GameManager2");
  EXPECT_EQ(names[1], "static Check: Transform");
  EXPECT_EQ(names[14], "StartingPoint: Transform");
  EXPECT_EQ(names[19], "static m_startTimer: Bool");
  EXPECT_EQ(names[29], "CountDown: Image");
  EXPECT_EQ(names.back(), "FireWork1: Object[]");
  EXPECT_EQ(testing_support::commandNames(*t),
            (testing_support::Names{"GameMangerUIFunc", "LevelComp", "LevelFailed", "Coinsss", "VideoRD", "RWDD",
                                    "StartLevels", "NoCash", "RWD"}));
  const TypeInfo* h = Registry::instance().find("CheckPointManager2");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(testing_support::fieldNames(*h),
            (testing_support::Names{"static instance: CheckPointManager2", "static coins: Int", "Objects: Object[]",
                                    "temp: Int", "check: Float", "rollers: Object[]"}));
  EXPECT_EQ(testing_support::commandNames(*h), (testing_support::Names{"Gooo", "SlowMo", "Finish1"}));
}

}  // namespace
}  // namespace bg::stunttest
