#pragma once
// A menu scene built in code for the front-end tests: the menu controller
// with its panels, both bus lists with camera points and prices, the
// showroom controls, the sound toggle and three level panels of a few level
// buttons each. It knows nothing of the menu content.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "frontend/menu_manager.h"

namespace bg::menutest {

inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kLevelButtons = 5;  // per level panel, named "0" to "4"

// Route buses "R0" to "R3" cost 0, 100, 200, 300; the second list's "C0" to
// "C2" cost 0, 50, 70. Camera points stand 8 m apart; the glide stops within 1 m.
inline const int32_t kRoutePrices[] = {0, 100, 200, 300};
inline const int32_t kSecondPrices[] = {0, 50, 70};

// The menu's scene is build index 1; "SampleScene", "SampleScene1" and
// "SampleScene2" (2 to 4) are empty.
class MenuTest : public ::testing::Test {
 protected:
  MenuTest();
  ~MenuTest() override;

  // Loads the menu scene and runs its first frame (creation and start).
  void StartMenu();
  // One frame; `input` (if any) runs in its input step, as a button press
  // would (a content fault ends it with a diagnostic line).
  void Step(const std::function<void()>& input = nullptr);
  void Steps(int frames);
  // Presses a menu command word / a showroom word as its button would.
  void Word(const std::string& word) { Step([&] { menu().MainMenuFunc(word); }); }
  void Browse(const std::string& word) { Step([&] { menu().CarSelFun(word); }); }
  void Choose(const std::string& word) { Step([&] { menu().Selection1(word); }); }

  MenuManager& menu() const { return *menu_; }
  Store& store() const;
  // The panels shown, by name ("MainCanvas", "ModePanal", ...).
  std::set<std::string> Shown() const;
  // Which buses of a list are shown (indices).
  std::vector<int> BusesShown(const List<Ref<GameObject>>& list) const;
  // Shows a mode's level panel as the showroom's "Select" would, and runs the
  // frame on which its buttons start.
  void OpenLevelPanel(int mode);
  // A level button of a panel (0 route, 1 challenge, 2 stunt).
  Ref<GameObject> LevelButton(int mode, int n) const;
  bool Interactable(const Ref<GameObject>& buttonObject) const;
  // The game's diagnostic lines since the last call.
  std::vector<std::string> TakeLog();

  Engine e;
  std::vector<std::string> opened;  // web addresses handed to the browser
  int quits = 0;
  int gameplayLoads = 0;  // loads of the three gameplay scenes
  // Set before StartMenu to change the scene before it wakes.
  std::function<void(MenuManager&)> adjustScene;

 private:
  class InputPhase;
  std::unique_ptr<InputPhase> input_;
  std::filesystem::path storeDir_;
  Ref<MenuManager> menu_;
  std::vector<std::string> log_;
};

}  // namespace bg::menutest
