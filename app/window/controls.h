#pragma once
// Keyboard and game pads. Held keys and sticks become the pedals; single
// presses (engine, pause) become requests to the player's input system.
//
//   keyboard: W/Up accelerate, S/Down brake or reverse, A/D or Left/Right steer,
//             Space handbrake, E engine start/stop, Escape pause/resume
//   game pad: right trigger accelerate, left trigger brake or reverse, left
//             stick steer, A handbrake, Y engine start/stop, Start pause/resume
#include <vector>

#include <SDL.h>

#include "player_input.h"

namespace bg::window {

class Controls {
 public:
  Controls() = default;
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // Takes game pads as they are plugged in and out (SDL announces the ones
  // present at start-up the same way) and turns presses into requests.
  void handleEvent(const SDL_Event& event, PlayerInput& player);
  // The keyboard and every pad combined: the stronger pedal wins, the keyboard
  // steers when a steering key is held.
  Pedals pedals() const;

 private:
  std::vector<SDL_GameController*> pads_;
};

}  // namespace bg::window
