#pragma once
// Touch controls for a phone or a touch screen: while the bus is the
// player's to drive, steering pads (left, right) at the lower left and the
// brake and accelerator pedals at the lower right, each held by a finger of
// its own, so steering and accelerating go together. Every other finger
// presses the screen's buttons where it lands: the first finger is also the
// mouse (SDL makes it one), and any finger after it taps the button under it
// (Screens::setTaps), so a door or horn tap works while the pedal is held.
// Shown once the device has been touched, or when the host says it can be.
#include <map>
#include <utility>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "player_input.h"

namespace bg::window {

class TouchControls {
 public:
  enum class Pad { None, Left, Right, Brake, Accelerate };
  struct Rect {
    Pad pad;
    float x, y, w, h;
  };

  // The host knows the device takes touches (a phone's browser): the pads
  // show from the first level on, before the first touch.
  void setTouchDevice(bool on) { shown_ = shown_ || on; }
  // Takes finger events; `display` is the screen's size in points (ImGui's).
  void handleEvent(const SDL_Event& event, ImVec2 display);
  // Lays the pads out for this frame and draws them when `driving` (the HUD
  // shows and no screen with buttons is up); else fingers drive nothing.
  void draw(bool driving, ImVec2 display);
  // What the fingers on the pads hold.
  Pedals pedals() const;
  // Taps of fingers other than the mouse's since the last call, in points.
  std::vector<std::pair<float, float>> takeTaps();
  // The pads as drawn in the last frame (none when hidden).
  const std::vector<Rect>& pads() const { return pads_; }

 private:
  Pad padAt(float x, float y) const;
  bool shown_ = false;
  bool driving_ = false;
  std::vector<Rect> pads_;
  std::map<SDL_FingerID, Pad> fingers_;
  SDL_FingerID mouseFinger_ = 0;
  bool mouseFingerDown_ = false;
  std::vector<std::pair<float, float>> taps_;
};

}  // namespace bg::window
