#pragma once
// The person at the keyboard or game pad, as an engine system: in the frame's
// input step it presses the UI buttons clicked or chosen since the last frame,
// presses the on-screen buttons that keys ask for (engine, door, horn, radio,
// pause and back), and hands the held pedals and steering to the bus of the
// running scene.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace bg::window {

// What the driver holds this frame, before it means anything to the bus.
struct Pedals {
  float forward = 0;    // 0 to 1: accelerate
  float back = 0;       // 0 to 1: brake while rolling forward, else reverse
  float steer = 0;      // -1 (left) to 1 (right)
  float handbrake = 0;  // 0 to 1
};

class PlayerInput : public System {
 public:
  // A click on a button drawn by the UI; pressed in the next input step (the
  // button may be gone by then: then nothing happens).
  void queueClick(Ref<Button> button) { clicks_.push_back(button); }
  // Presses the on-screen button bound to the command function `function`
  // ("ToggleEngine", "DooorOpen", "horn", "ChangingMp3"), if one shows.
  void requestFunction(const std::string& function) { functions_.push_back(function); }
  // Escape: with a screen on top, its "Resume", "Back", "No", "Skip" (a
  // notice's OK) or "Exit" (the main menu's quit dialog), or nothing when it has none (a result panel); with none,
  // "Resume" while the game stands still, else "Pause", else "Back", "No"
  // (the quit dialog) or "Exit" wherever it shows.
  void requestBack() { back_ = true; }
  // The buttons of the screen on top, which Escape tries first; set each frame
  // by the drawing of the screens.
  void setScreenButtons(std::vector<Ref<Button>> buttons) { screenButtons_ = std::move(buttons); }
  void setPedals(const Pedals& p) { pedals_ = p; }

  void input() override;

 private:
  void driveBus();
  std::vector<Ref<Button>> clicks_;
  std::vector<std::string> functions_;
  void pressBack();
  std::vector<Ref<Button>> screenButtons_;
  bool back_ = false;
  Pedals pedals_;
};

// The bus's inputs for the pedals at the bus's forward speed (m/s): the back
// pedal brakes while the bus rolls forward faster than walking pace and
// reverses otherwise.
struct BusInputs {
  float throttle = 0, brake = 0, steer = 0, handbrake = 0;
};
BusInputs busInputsFor(const Pedals& p, float forwardSpeed);

}  // namespace bg::window
