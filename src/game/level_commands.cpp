/*
 * Matches one word against the shared scene commands and acts on the engine at once.
 */
#include "game/level_commands.h"

#include "platform/core/engine.h"
#include "platform/store/progress_store.h"

namespace bg {

bool RunLevelCommand(const std::string& word, const Ref<GameObject>& pausedPanel, const char* nextKey) {
  Engine& e = engine();
  if (word == "Restart") {
    e.LoadScene(e.activeSceneName());
  } else if (word == "Menu") {
    e.LoadScene(0);
  } else if (word == "Pause") {
    pausedPanel->SetActive(true);
    // Leaving by "Restart" or "Menu" does not undo this; StartLevel sets the scale back to 1.
    e.setTimeScale(0);
  } else if (word == "Resume") {
    pausedPanel->SetActive(false);
    e.setTimeScale(1);
  } else if (word == "Next") {
    // Stored before the load, so the next scene can already read it.
    progressStore().SetInt(nextKey, 1);
    e.LoadScene(0);
  } else {
    return false;
  }
  return true;
}

}  // namespace bg
