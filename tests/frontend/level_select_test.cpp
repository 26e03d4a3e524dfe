/*
 * Drives the level-choosing part of the menu through the MenuTest fixture and checks the result in
 * the buttons, the store, MenuManager's static selections and the active scene. Modes are numbered
 * 0 to 2, and small helpers and tables turn a mode into its store key, method, static field and
 * scene, so the same cases can run over each mode. Unlock counts go into the store before the
 * panel that reads them is shown. Waits are counted in frames of 1/60 s, which lets the tests name
 * the exact frame of a load.
 */
#include <algorithm>
// Level selection: the lock display of the level buttons, the choose-level
// operations with their lock test, and the load sequences' timing.
#include <gtest/gtest.h>

#include "frontend/level_unlock.h"
#include "menu_scene.h"
#include "platform/core/error.h"

namespace bg::menutest {
namespace {

using LevelSelect = MenuTest;

// Indexed by mode, in the same order as kScenes, ChooseLevel and Selection.
const char* const kUnlockKeys[] = {"LevelsUnlocked", "LevelsUnlocked1", "LevelsUnlocked2"};
const char* const kScenes[] = {"SampleScene", "SampleScene1", "SampleScene2"};

void ChooseLevel(MenuManager& m, int mode, int level) {
  if (mode == 0) m.Level(level);
  if (mode == 1) m.Level1(level);
  if (mode == 2) m.Level2(level);
}

int32_t Selection(int mode) {
  return mode == 0 ? MenuManager::Level_num : mode == 1 ? MenuManager::Level_num1 : MenuManager::Level_num2;
}

TEST_F(LevelSelect, ButtonsUpToTheModesUnlockKeyAreEnabled) {
  struct Case {
    int unlocked[3];
  };
  // With {3, 0, 1} mode 0 opens levels 0 to 3 and keeps 4 locked, mode 1 opens only 0, and mode 2
  // opens 0 and 1. The 9 lies past the last button, so that whole panel is open.
  const Case cases[] = {{{0, 0, 0}}, {{3, 0, 1}}, {{1, 4, 0}}, {{0, 2, 9}}, {{-1, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unlocked[0]) + " " + std::to_string(c.unlocked[1]) + " " +
                 std::to_string(c.unlocked[2]));
    // The counts mostly differ between modes, so a lock that read another mode's key would show
    // up.
    for (int mode = 0; mode < 3; ++mode) store().SetInt(kUnlockKeys[mode], c.unlocked[mode]);
    StartMenu();
    for (int mode = 0; mode < 3; ++mode) {
      OpenLevelPanel(mode);
      for (int n = 0; n < kLevelButtons; ++n)
        // A negative count (a hand-edited store) reads as 0: level 0 stays open.
        EXPECT_EQ(Interactable(LevelButton(mode, n)), n <= std::max(c.unlocked[mode], 0))
            << "mode " << mode << " level " << n;
    }
  }
}

TEST_F(LevelSelect, LockStateIsFixedWhenTheButtonFirstShows) {
  StartMenu();
  // Not shown yet: a later unlock still counts.
  store().SetInt("LevelsUnlocked", 2);
  OpenLevelPanel(0);
  EXPECT_TRUE(Interactable(LevelButton(0, 2)));
  EXPECT_FALSE(Interactable(LevelButton(0, 3)));
  EXPECT_EQ(LevelButton(0, 2)->GetComponent<LevelUnlock>()->nam, "2");
  EXPECT_EQ(LevelButton(0, 2)->GetComponent<LevelUnlock>()->levelnum, 2);
  // Shown once: it is not computed again.
  store().SetInt("LevelsUnlocked", 4);
  // Hiding and showing the panel again gives the lock a chance to recompute. Level 3 would be open
  // under the new count of 4, but keeps the result from the count of 2.
  Step([&] { menu().LevelPanel->SetActive(false); });
  OpenLevelPanel(0);
  EXPECT_FALSE(Interactable(LevelButton(0, 3)));
}

TEST_F(LevelSelect, AButtonWhoseNameIsNoNumberKeepsTheScenesState) {
  // The two bad names start from opposite states, one enabled and one disabled, so a lock that
  // forced either state would be caught. Each costs one fault, hence the `faults + 2` below.
  adjustScene = [](MenuManager& m) {
    m.LevelPanel->GetChild(1)->setName("One");
    m.LevelPanel->GetChild(2)->GetComponent<Button>()->setInteractable(false);
    m.LevelPanel->GetChild(2)->setName("2a");
  };
  store().SetInt("LevelsUnlocked", 4);
  StartMenu();
  const int faults = e.faultCount();
  OpenLevelPanel(0);
  EXPECT_EQ(e.faultCount(), faults + 2);
  EXPECT_TRUE(Interactable(LevelButton(0, 1)));
  EXPECT_FALSE(Interactable(LevelButton(0, 2)));
  EXPECT_TRUE(Interactable(LevelButton(0, 3)));  // the others go on
}

TEST(LevelNumber, ReadsADecimalNameOnly) {
  for (auto [name, number] : {std::pair{"0", 0}, {"9", 9}, {"12", 12}, {"+3", 3}, {"-1", -1}, {"007", 7}})
    EXPECT_EQ(LevelNumberOf(name), number) << name;
  // The whole text has to be the number: blanks, trailing characters and a lone or doubled sign
  // are refused, and 99999999999 does not fit in 32 bits.
  for (const char* bad : {"", "x", "1a", " 1", "1 ", "+", "-", "+-1", "99999999999", "1.0"})
    EXPECT_THROW(LevelNumberOf(bad), ContentError) << "\"" << bad << "\"";
}

TEST_F(LevelSelect, ChoosingALevelPassesOnlyOpenLevels) {
  struct Case {
    int unlocked, level;
    bool taken;
  };
  // A negative level names no level, open or not.
  const Case cases[] = {{3, 3, true}, {3, 0, true}, {3, 4, false}, {0, 1, false}, {0, 0, true},
                        {3, -1, false}, {-2, -1, false}};
  // The case {3, -1, false} matters most: a bare `level <= unlocked` test would let -1 through.
  for (int mode = 0; mode < 3; ++mode) {
    for (const Case& c : cases) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", unlocked " + std::to_string(c.unlocked) + ", level " +
                   std::to_string(c.level));
      store().SetInt(kUnlockKeys[mode], c.unlocked);
      store().SetInt("Levels_no", 77);
      // 55 and 77 are not levels in any case, so an untouched value can be told from a written
      // one.
      MenuManager::Level_num = MenuManager::Level_num1 = MenuManager::Level_num2 = 55;
      StartMenu();
      Step([&] { ChooseLevel(menu(), mode, c.level); });
      EXPECT_EQ(Selection(mode), c.taken ? c.level : 55);
      EXPECT_EQ(store().GetInt("Levels_no"), c.taken ? c.level : 77);
      EXPECT_EQ(menu().Loading->activeSelf(), c.taken);
      for (int other = 0; other < 3; ++other) {
        if (other == mode) continue;
        EXPECT_EQ(Selection(other), 55);
      }
      // Eight seconds outlast the longest wait of seven, so a refused choice that loaded a scene
      // anyway would be noticed.
      Steps(8 * 60);
      EXPECT_EQ(e.activeSceneName(), c.taken ? kScenes[mode] : "Menu");
    }
  }
}

// Frames from the choice until the scene is loaded, at 60 frames a second.
TEST_F(LevelSelect, ScenesLoadAfterRealTimeWaitsWhateverTheTimeScale) {
  for (int mode = 0; mode < 3; ++mode) {
    for (float scale : {1.0f, 0.0f, 0.25f}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " at time scale " + std::to_string(scale));
      StartMenu();
      Step([&] {
        ChooseLevel(menu(), mode, 0);
        e.setTimeScale(scale);
      });
      // 360 frames for mode 0 and 420 for the others. At time scale 0 game time stands still, so
      // only a wait on real time can finish.
      const int waitFrames = (mode == 0 ? 6 : 7) * 60;
      int after = 0;  // frames since the choice
      while (e.activeSceneName() == "Menu" && after < 1000) {
        EXPECT_TRUE(menu().Loading->activeSelf());
        Step();
        ++after;
      }
      // The wait ends `waitFrames` frames after the choice; the load takes effect the frame after.
      EXPECT_EQ(after, waitFrames + 1);
      EXPECT_EQ(e.activeSceneName(), kScenes[mode]);
      e.setTimeScale(1);
    }
  }
}

TEST_F(LevelSelect, ASecondChoiceDuringTheWaitIsThePlayedLevelOnTheFirstsTime) {
  store().SetInt("LevelsUnlocked", 5);
  StartMenu();
  Step([&] { menu().Level(2); });
  Steps(3 * 60);
  Step([&] { menu().Level(4); });
  EXPECT_EQ(MenuManager::Level_num, 4);
  EXPECT_EQ(store().GetInt("Levels_no"), 4);
  // This brings the count to 180 + 1 + 178 = 359 frames after the first choice, still in the menu.
  // Two more make 361, the 360 of the wait and the one on which the load takes effect.
  Steps(3 * 60 - 2);
  EXPECT_EQ(e.activeSceneName(), "Menu");
  Steps(2);
  EXPECT_EQ(e.activeSceneName(), "SampleScene");
  EXPECT_EQ(MenuManager::Level_num, 4);
  // The second sequence ended with the menu: nothing loads again.
  Steps(4 * 60);
  // 601 frames have passed since the first choice. The second choice's own wait would have loaded
  // at frame 542, so a count of 1 shows that it never did.
  EXPECT_EQ(gameplayLoads, 1);
}

}  // namespace
}  // namespace bg::menutest
