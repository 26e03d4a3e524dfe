#pragma once
// Draws the scene's UI as a game's screens (see screen_layout.h for what each
// object becomes) and the HUD of a level: speed, engine light and what the
// radio plays. Buttons have hover, pressed, disabled (locked) and focused
// looks; a click, or Enter on the focused button, is queued for the next
// input step. Sizes are for 1280x720 and scale with the window.
#include <cstdint>
#include <vector>

#include "controls.h"
#include "imgui_layer.h"
#include "player_input.h"
#include "screen_layout.h"

namespace bg::window {

class Screens {
 public:
  explicit Screens(const UiFonts& fonts) : fonts_(fonts) {}
  // Call between ImGui::NewFrame and ImGui::Render. `player` null: clicks and
  // focus presses are ignored (a scripted session).
  void draw(const Engine& engine, PlayerInput* player, const NavRequest& nav);
  // Whether the last frame showed a screen whose buttons the arrows move through.
  bool navigating() const { return !navigable_.empty(); }

 private:
  struct Placed {
    uint64_t key;
    float x, y, w, h;
  };
  struct Frame;
  void drawButton(Frame& f, const UiButton& b, float x, float y, float w, float h, bool live);
  void moveFocus(const NavRequest& nav);

  const UiFonts& fonts_;
  std::vector<Placed> navigable_;  // last frame's, in drawing order
  uint64_t focus_ = 0;
};

}  // namespace bg::window
