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
#include <array>
#include <deque>
#include <utility>
#include <vector>

#include <SDL.h>

#include "player_input.h"

namespace bg::window {

// Focus moves for one drawn frame, in the order pressed, then perhaps a press
// of the focused button or a step back (Escape).
struct NavRequest {
  std::vector<std::pair<int, int>> moves;  // (dx, dy), each -1, 0 or 1: left/up, right/down
  bool press = false;
  bool back = false;
  bool any() const { return !moves.empty() || press || back; }
};

class Controls {
 public:
  Controls() = default;
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  // While a screen with buttons is up, arrows and Enter (pad: arrows, stick, A)
  // move the focus and press instead of driving.
  // Moves still waiting when no screen with buttons is up any more are dropped.
  // Keys still held from driving when a screen comes up (W through the
  // finish) move nothing until they are let go and pressed again.
  void setNavigating(bool on);
  // Takes game pads as they are plugged in and out (SDL announces the ones
  // present at start-up the same way) and turns presses into requests.
  void handleEvent(const SDL_Event& event, PlayerInput& player);
  // The keyboard and every pad combined: the stronger pedal wins, the keyboard
  // steers when a steering key is held. Nothing while navigating.
  Pedals pedals() const;
  // Takes the focus moves for the frame about to be drawn: those pressed so far,
  // up to and including the first press of a button or step back. The keys after one
  // wait until the screen it leads to has been drawn once, so quick typing
  // ("Enter, Right, Right, Enter") lands on the screens it was meant for.
  NavRequest takeNav();

 private:
  struct Step {
    int dx = 0, dy = 0;
    bool press = false, back = false;
  };
  void stickNav();
  void queue(int dx, int dy, bool press, bool back = false) { steps_.push_back({dx, dy, press, back}); }
  // Escape: in its turn among the focus moves while a screen with buttons is
  // up, at once while driving.
  void back(PlayerInput& player);
  std::vector<SDL_GameController*> pads_;
  bool navigating_ = false;
  std::deque<Step> steps_;
  int settling_ = 0;  // drawn frames to wait after a press
  bool stickHeld_ = false;  // the stick moves the focus once per push
  std::array<bool, SDL_NUM_SCANCODES> heldFromDriving_{};
};

}  // namespace bg::window
