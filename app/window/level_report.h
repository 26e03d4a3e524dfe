#pragma once
// What the window tells a player beyond the scene's own labels, read from the
// game's state and never written back (a window session traces what a
// headless run traces): on a level's result panel what the level paid, the
// coins and the time taken; during a route stop who has boarded and who
// waits; on the stunt HUD the coin tally the paid
// continue counts; on the menu's sound switch ("Sound: on") that there is
// no sound, when there is none; on the loader how far its wait has gone. Looked up through the component registry, as
// scripts do.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "screen_layout.h"

namespace bg::window {

// Lines and texts the screens show in place of, or beside, the scene's own.
struct ScreenNotes {
  std::unordered_map<const GameObject*, std::vector<std::string>> extraLines;  // by panel
  std::string stopCount;  // during a route stop: who has boarded or left the bus, and who waits
  std::optional<float> loading;  // on the loader: how far its wait has gone, 0 to 1
  LabelTexts labelText;                                                          // shown instead
};

class LevelReport : public System {
 public:
  explicit LevelReport(Engine& engine) : engine_(engine) {}
  void endFrame() override;
  void sceneLoaded() override;
  const ScreenNotes& notes() const { return notes_; }
  // What the sound switch says instead of "Sound: on" or "Sound: off" (none: its own words).
  void setSoundCaption(std::string caption) { soundCaption_ = std::move(caption); }

 private:
  struct Controller {
    Ref<Component> component;
    Ref<GameObject> complete, failed, instructions;
    Ref<GameObject> coinLabel;  // the stunt HUD's coin label
    std::string coinsField;     // TYPE.FIELD of the mode's coin tally, if it has one
  };
  void findControllers();
  std::string stopCount() const;
  std::string soundCaption_;
  std::vector<Ref<Label>> soundLabels_;

  Engine& engine_;
  bool searched_ = false;
  std::vector<Controller> controllers_;
  int64_t cashAtStart_ = 0;
  bool loader_ = false;       // the scene is the loader (it has a Load component)
  double loaderFrom_ = 0;     // game time when its wait began
  double playing_ = 0;  // real seconds of play (not paused, instructions gone, no result yet)
  ScreenNotes notes_;
};

// "1:07" for 67 s.
std::string minutesAndSeconds(double seconds);

}  // namespace bg::window
