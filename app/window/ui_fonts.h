#pragma once
// The fonts of the game's screens, loaded into ImGui's font atlas.
struct ImFont;
struct ImGuiIO;

namespace bg::window {

// The fonts the screens draw with, rasterised large and drawn at any size.
struct UiFonts {
  ImFont* text = nullptr;  // labels and prompts
  ImFont* bold = nullptr;  // titles and buttons
  ImFont* huge = nullptr;  // the countdown and the timer
  bool fromFontPackage = false;  // false: ImGui's built-in font stands in
};

// Adds the game's fonts to ImGui's atlas (ImGui's own font where the font
// package is missing, with a warning line).
UiFonts loadUiFonts(ImGuiIO& io);

}  // namespace bg::window
