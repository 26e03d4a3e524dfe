// Level selection: the choose-level operations of the three level panels and
// their load sequences, which show the loading panel and then load the mode's
// gameplay scene by name.
#include <limits>

#include "game/game_modes.h"
#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "frontend/menu_manager.h"
#include "progress/progress_keys.h"

namespace bg {

namespace {

// The shared steps of Level, Level1 and Level2. Returns whether the level was
// taken (the caller then starts its mode's load sequence).
bool chooseLevel(MenuManager& m, const char* unlockKey, int level, int32_t& selection) {
  // Level numbers start at 0; a negative one names no level and would only
  // reach a gameplay scene that cannot start it.
  if (level < 0) return false;
  Store& store = progressStore();
  if (ReadShownValue(unlockKey, 0, std::numeric_limits<int32_t>::max()) < level) return false;
  selection = level;
  store.SetInt(kLevelsNo, selection);
  m.Loading->SetActive(true);  // the level panel stays under it
  return true;
}

}  // namespace

void MenuManager::Level(int level) {
  if (chooseLevel(*this, modeInfo(GameMode::Route).unlockKey, level, Level_num)) startSequence(LateInvoke());
}

void MenuManager::Level1(int level) {
  if (chooseLevel(*this, modeInfo(GameMode::Challenge).unlockKey, level, Level_num1)) startSequence(LateInvoke1());
}

void MenuManager::Level2(int level) {
  if (chooseLevel(*this, modeInfo(GameMode::Stunt).unlockKey, level, Level_num2)) startSequence(LateInvoke2());
}

// Real time, so a time scale left by anything else cannot stretch the wait.
Sequence MenuManager::LateInvoke() {
  co_await WaitRealtime(2);
  co_await WaitRealtime(3);
  co_await WaitRealtime(1);
  engine().LoadScene(modeScene(GameMode::Route));
  co_await NextFrame();
}

Sequence MenuManager::LateInvoke1() {
  co_await WaitRealtime(7);
  engine().LoadScene(modeScene(GameMode::Challenge));
  co_await NextFrame();
}

Sequence MenuManager::LateInvoke2() {
  co_await WaitRealtime(7);
  engine().LoadScene(modeScene(GameMode::Stunt));
  co_await NextFrame();
}

}  // namespace bg
