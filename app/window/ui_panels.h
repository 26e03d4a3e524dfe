#pragma once
// Draws the scene's UI as Dear ImGui windows, one per panel, and queues the
// buttons a person clicks for the next input step.
//
// How scene objects become windows:
//   - a panel is an object whose direct children carry UI components (Label,
//     Button, Image), or a scene root that carries one itself, but never a
//     button (what lies below a button is its caption; a button at the scene
//     root is a window of its own); each panel is one window, titled with the
//     panel's name, listing those children in scene order (objects in between
//     that carry no UI pass their children on);
//   - a Label is its text; an Image is a rectangle in its sprite's colour,
//     40 x 40 pixels times the object's local scale (x, y), with the object's
//     Label beside it; an Image on the panel itself colours the window;
//   - a Button is a button captioned by its own Label, else by the first Label
//     below it, else by its object's name; the colour of an Image on it
//     colours the button; a button that is not interactable is greyed out;
//   - a panel at a world position other than x = y = 0 is placed with its
//     top-left corner at (x, y) pixels from the window's top-left corner; the
//     others are stacked in columns from the top-left corner.
// Only objects active in the hierarchy and enabled components are drawn.
#include <cstdint>
#include <unordered_map>

#include <imgui.h>

#include "player_input.h"

namespace bg::window {

class UiPanels {
 public:
  // Call between ImGui::NewFrame and ImGui::Render.
  void draw(const Engine& engine, PlayerInput& player);

 private:
  // Window sizes of the last frame, for stacking (keyed by the panel's handle).
  std::unordered_map<uint64_t, ImVec2> lastSizes_;
};

}  // namespace bg::window
