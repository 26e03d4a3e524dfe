// The main menu: what its creation does to the store, the cash label, the
// screen graph with its back steps and return flags, the sound toggle, the
// web pages and the quit dialog.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "menu_scene.h"
#include "platform/app/services.h"
#include "platform/audio/audio.h"

namespace bg::menutest {
namespace {

using Panels = std::set<std::string>;
using Lines = std::vector<std::string>;

using MainMenu = MenuTest;

TEST_F(MainMenu, CreationOnAFreshStoreWritesExactlyTheInitialKeys) {
  // Set before the menu exists, so that the scale of 1 checked below can only come from the menu's
  // creation.
  e.setTimeScale(0);  // left paused by a level
  StartMenu();
  const std::map<std::string, int32_t> want = {
      {"LevelsUnlocked", 0}, {"LevelsUnlocked1", 0}, {"LevelsUnlocked2", 0}, {"Cash", 0},
      {"R0IsUnLock", 1},     {"R1IsUnLock", 0},      {"R2IsUnLock", 0},      {"R3IsUnLock", 0},
      {"C0IsUnLock", 1},     {"C1IsUnLock", 0},      {"C2IsUnLock", 0},
  };
  // Comparing the whole store also proves what is absent: creation writes no return flag and no
  // last selection such as "Cars_no".
  EXPECT_EQ(store().Entries(), want);
  EXPECT_EQ(e.time().timeScale, 1);
  EXPECT_FALSE(menu().M1 || menu().M2 || menu().M3);
  EXPECT_EQ(Shown(), Panels{"MainCanvas"});
}

TEST_F(MainMenu, CreationOnAUsedStoreKeepsProgressAndOwnsTheFirstBusesAgain) {
  store().SetInt("LevelsUnlocked1", 4);
  store().SetInt("Cash", 777);
  // The first bus of each list is set to 1 at every creation, whatever the store said, while the
  // other values set here must survive.
  store().SetInt("R0IsUnLock", 0);  // set back by hand
  store().SetInt("C0IsUnLock", 0);
  store().SetInt("R2IsUnLock", 1);  // bought
  store().SetInt("Cars_no", 2);
  StartMenu();
  EXPECT_EQ(store().GetInt("LevelsUnlocked1"), 4);
  EXPECT_EQ(store().GetInt("Cash"), 777);
  EXPECT_EQ(store().GetInt("R0IsUnLock"), 1);
  EXPECT_EQ(store().GetInt("C0IsUnLock"), 1);
  EXPECT_EQ(store().GetInt("R2IsUnLock"), 1);
  EXPECT_EQ(store().GetInt("R1IsUnLock"), 0);
  EXPECT_EQ(store().GetInt("Cars_no"), 2);
  // A return flag that was never set is not created by being looked at.
  EXPECT_FALSE(store().HasKey("isNext"));
}

TEST_F(MainMenu, AnEmptyBusListIsAFaultAfterTheKeysBeforeIt) {
  // Only the second list is emptied. Creation handles the route list first, so "R3IsUnLock" is
  // present and "C0IsUnLock" absent, which places the fault between the two.
  adjustScene = [](MenuManager& m) { m.CarSel1.clear(); };
  const int faults = e.faultCount();
  StartMenu();
  EXPECT_EQ(e.faultCount(), faults + 1);
  EXPECT_TRUE(store().HasKey("R3IsUnLock"));
  EXPECT_TRUE(store().HasKey("Cash"));
  EXPECT_EQ(store().GetInt("R0IsUnLock"), 1);  // the route list's first bus comes before the fault
  EXPECT_FALSE(store().HasKey("C0IsUnLock"));
  // The menu goes on working.
  Word("Play");
  EXPECT_EQ(Shown(), Panels{"ModePanal"});
}

TEST_F(MainMenu, CashLabelShowsTheStoreEveryFrame) {
  StartMenu();
  EXPECT_EQ(menu().Cash->text(), "$0");
  // The number follows the dollar sign as it stands, so -20 reads "$-20". One frame is enough for
  // the label to follow a store value changed behind the menu's back.
  for (int32_t cash : {750, 1000000, -20, INT32_MAX}) {
    store().SetInt("Cash", cash);
    Step();
    EXPECT_EQ(menu().Cash->text(), "$" + std::to_string(cash));
  }
}

// Each case presses words in turn ("Quit()" calls Quit) from a fresh menu.
TEST_F(MainMenu, ScreenGraph) {
  struct Case {
    std::vector<std::string> words;
    Panels shown;
    Lines log;  // the diagnostic lines of the whole case
    int mode;   // the mode flag set: 0 none, 1 to 3 for M1 to M3
  };
  // The log tells which step ran. Opening the showroom logs the index of the bus shown, here 0;
  // "Select" and "Buy" log A1 for the route mode and A2 for the other two. "Back" logs 1 from a
  // level panel, 2 from the showroom and 4 from the quit dialog.
  const Case cases[] = {
      {{}, {"MainCanvas"}, {}, 0},
      {{"Play"}, {"ModePanal"}, {}, 0},
      {{"Play", "Back"}, {"MainCanvas"}, {}, 0},
      {{"Exit"}, {"MainCanvas", "Quite"}, {}, 0},
      {{"Exit", "No"}, {"MainCanvas"}, {}, 0},
      {{"Exit", "Back"}, {"MainCanvas"}, {"4"}, 0},
      {{"Exit", "Back", "Back"}, {"MainCanvas"}, {"4"}, 0},
      {{"Quit()"}, {"Quite"}, {}, 0},
      {{"Quit()", "Back"}, {"Quite"}, {}, 0},        // no screen to step back from
      {{"Quit()", "No"}, {"MainCanvas"}, {}, 0},     // the main panel comes back
      {{"No"}, {"MainCanvas"}, {}, 0},
      {{"Play", "No"}, {"ModePanal"}, {}, 0},        // no dialog: "No" shows nothing
      {{"Play", "M1"}, {"CarSelection"}, {"0"}, 1},
      {{"Play", "M2"}, {"CarSelection"}, {"0"}, 2},
      {{"Play", "M3"}, {"CarSelection"}, {"0"}, 3},
      {{"Play", "M1", "Back"}, {"ModePanal"}, {"0", "2"}, 0},
      {{"Play", "M2", "Back", "Back"}, {"MainCanvas"}, {"0", "2"}, 0},
      {{"Play", "M1", "Select"}, {"LevelPanel"}, {"0", "A1"}, 1},
      {{"Play", "M2", "Select"}, {"LevelPanel1"}, {"0", "A2"}, 2},
      {{"Play", "M3", "Select"}, {"LevelPanel2"}, {"0", "A2"}, 3},
      {{"Play", "M3", "Select", "Back"}, {"ModePanal"}, {"0", "A2", "1"}, 0},
      {{"Play", "M1", "Select", "Back", "Back"}, {"MainCanvas"}, {"0", "A1", "1"}, 0},
      {{"Play", "M2", "Buy"}, {"CarSelection", "CashPanal"}, {"0", "A2", "B2"}, 2},
      {{"Play", "M2", "Buy", "Skip"}, {"CarSelection"}, {"0", "A2", "B2"}, 2},
      // Words are exact: these do nothing.
      {{"play", "Play ", "M4", ""}, {"MainCanvas"}, {}, 0},
      {{"Back"}, {"MainCanvas"}, {}, 0},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const auto& w : c.words) name += "[" + w + "]";
    SCOPED_TRACE(name);
    // The menu is built afresh for each case but the store carries over. That does not disturb
    // later cases: with cash at 0 "Buy" is refused, and "Select" can only store bus 0.
    StartMenu();
    for (const std::string& w : c.words) {
      if (w == "Quit()")
        Step([&] { menu().Quit(); });
      else if (w == "Select" || w == "Buy")
        Choose(w);
      else
        Word(w);
    }
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(TakeLog(), c.log);
    EXPECT_EQ(menu().M1, c.mode == 1);
    EXPECT_EQ(menu().M2, c.mode == 2);
    EXPECT_EQ(menu().M3, c.mode == 3);
  }
}

TEST_F(MainMenu, BackFromTheShowroomOrALevelPanelHidesEveryBus) {
  // M2 and M3 use the same bus list, so M1 and M2 cover both lists.
  for (const char* mode : {"M1", "M2"}) {
    for (bool viaLevelPanel : {false, true}) {
      SCOPED_TRACE(std::string(mode) + (viaLevelPanel ? " via the level panel" : ""));
      StartMenu();
      Word("Play");
      Word(mode);
      // Right and then Left ends on bus 0, which is owned, so "Select" is accepted on the path
      // through the level panel.
      Browse("Right");
      // The camera points are 8 m apart and each frame closes 4% of the distance, so coming within
      // 1 m takes about 51 frames.
      Steps(120);  // the glide ends
      Browse("Left");
      if (viaLevelPanel) Choose("Select");
      // One bus is visible before "Back", so the empty lists afterwards show that it was hidden.
      // The second glide is still running at this point.
      EXPECT_EQ(BusesShown(menu().CarSel).size() + BusesShown(menu().CarSel1).size(), 1u);
      Word("Back");
      EXPECT_TRUE(BusesShown(menu().CarSel).empty());
      EXPECT_TRUE(BusesShown(menu().CarSel1).empty());
      EXPECT_EQ(Shown(), Panels{"ModePanal"});
    }
  }
}

TEST_F(MainMenu, ReturnFlagsOpenTheirLevelPanelsAtStart) {
  struct Case {
    std::vector<const char*> flags;
    Panels shown;
  };
  const Case cases[] = {
      {{"isNext"}, {"LevelPanel"}},
      {{"isNext1"}, {"LevelPanel1"}},
      {{"isNext2"}, {"LevelPanel2"}},
      {{"isNext1", "isNext2"}, {"LevelPanel1", "LevelPanel2"}},
      {{"isNext", "isNext1", "isNext2"}, {"LevelPanel", "LevelPanel1", "LevelPanel2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.size());
    for (const char* key : {"isNext", "isNext1", "isNext2"}) store().SetInt(key, 0);
    for (const char* key : c.flags) store().SetInt(key, 1);
    // A static field outlives the scene. The 2 stands for a bus selected before the level was
    // played, which creation must not reset.
    MenuManager::Carnum = 2;
    StartMenu();
    EXPECT_EQ(Shown(), c.shown);
    for (const char* key : {"isNext", "isNext1", "isNext2"}) EXPECT_EQ(store().GetInt(key), 0) << key;
    // The level panels open without a mode having been chosen, so the mode flags stay clear.
    EXPECT_FALSE(menu().M1 || menu().M2 || menu().M3);
    EXPECT_EQ(MenuManager::Carnum, 2);  // the last selection stands
    // Back leads to the mode panel, and only then to the main panel.
    Word("Back");
    // One "Back" closes all the open level panels, also when two or three flags were set.
    EXPECT_EQ(Shown(), Panels{"ModePanal"});
    EXPECT_EQ(TakeLog(), Lines{"1"});
    Word("Back");
    EXPECT_EQ(Shown(), Panels{"MainCanvas"});
  }
  // A flag other than 1 is not acted on.
  store().SetInt("isNext", 2);
  StartMenu();
  EXPECT_EQ(Shown(), Panels{"MainCanvas"});
  // A flag is cleared only when it is acted on, so the 2 stays in the store.
  EXPECT_EQ(store().GetInt("isNext"), 2);
}

TEST_F(MainMenu, SoundTogglePausesUntilResumed) {
  StartMenu();
  AudioSource& music = *menu().Soun;
  EXPECT_TRUE(music.isPlaying());
  Steps(30);
  const float position = music.time();
  Word("Sound");
  // The second press must change nothing: "Sound" only pauses, and resuming takes "Sound1".
  Word("Sound");
  EXPECT_EQ(music.state(), AudioSource::State::Paused);
  EXPECT_FALSE(menu().S1->activeSelf());
  EXPECT_TRUE(menu().S2->activeSelf());
  Steps(30);
  Word("Sound1");
  EXPECT_TRUE(music.isPlaying());
  // The frame that resumes the music also plays it for 1/60 s. Had it run on during the 30 paused
  // frames, it would be half a second further.
  EXPECT_NEAR(music.time(), position + kFrame, 1e-3);  // resumed where it halted
  EXPECT_TRUE(menu().S1->activeSelf());
  EXPECT_FALSE(menu().S2->activeSelf());
}

TEST_F(MainMenu, RateAndMoreOpenTheConfiguredPagesUnchanged) {
  StartMenu();
  Word("Rate");
  Word("More");
  // The fixture resets the settings to a default AppSettings, so a fresh one holds the expected
  // pages.
  const AppSettings defaults;
  EXPECT_EQ(opened, (Lines{defaults.storePage, defaults.makerPage}));
  opened.clear();
  // Changed while the menu is already running, so the pages must be read at the press. Query,
  // fragment and upper-case letters have to come through as written.
  AppServices::instance().settings = {"https://store.test/app?id=bus&ref=menu#top", "HTTPS://Maker.Test/Games"};
  Word("More");
  Word("Rate");
  EXPECT_EQ(opened, (Lines{"HTTPS://Maker.Test/Games", "https://store.test/app?id=bus&ref=menu#top"}));
  EXPECT_EQ(Shown(), Panels{"MainCanvas"});
}

TEST_F(MainMenu, YesWritesStartScrollThenQuits) {
  StartMenu();
  Word("Exit");
  EXPECT_EQ(quits, 0);
  Word("Yes");
  EXPECT_EQ(quits, 1);
  // The value written is 0, so the key's presence is checked separately to prove the write.
  EXPECT_TRUE(store().HasKey("StartScroll"));
  EXPECT_EQ(store().GetInt("StartScroll"), 0);
}

}  // namespace
}  // namespace bg::menutest
