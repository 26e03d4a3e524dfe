#pragma once
// Keyboard and game pads. Held keys and sticks become the pedals; single
// presses become requests to the player's input system, or moves of the
// on-screen focus while a screen with buttons is up (the menu, a panel).
//
//   keyboard: W/Up accelerate, S/Down brake or reverse, A/D or Left/Right
//             steer, Space handbrake, E engine, F door, H horn, R radio,
//             Escape pause/resume in a level and back in the menu; on a
//             screen with buttons the arrows move the focus and Enter presses
//   game pad: right trigger accelerate, left trigger brake or reverse, left
//             stick steer, A handbrake, Y engine, X door, left shoulder horn,
//             right shoulder radio, Start pause/resume and back, B back; on a
//             screen with buttons the pad's arrows or stick move the focus and
//             A presses
#include <vector>

#include <SDL.h>

#include "player_input.h"

namespace bg::window {

// Focus moves and presses asked for since the last frame.
struct NavRequest {
  int dx = 0, dy = 0;  // -1, 0 or 1 each: left/up, right/down
  bool press = false;
  bool any() const { return dx || dy || press; }
};

class Controls {
 public:
  Controls() = default;
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // While a screen with buttons is up, arrows and Enter (pad: arrows, stick, A)
  // move the focus and press instead of driving.
  void setNavigating(bool on) { navigating_ = on; }
  // Takes game pads as they are plugged in and out (SDL announces the ones
  // present at start-up the same way) and turns presses into requests.
  void handleEvent(const SDL_Event& event, PlayerInput& player);
  // The keyboard and every pad combined: the stronger pedal wins, the keyboard
  // steers when a steering key is held. Nothing while navigating.
  Pedals pedals() const;
  // Takes the focus moves gathered since the last call.
  NavRequest takeNav();

 private:
  void stickNav();
  std::vector<SDL_GameController*> pads_;
  bool navigating_ = false;
  NavRequest nav_;
  bool stickHeld_ = false;  // the stick moves the focus once per push
};

}  // namespace bg::window
