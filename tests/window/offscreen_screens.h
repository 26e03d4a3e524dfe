#pragma once
// The game's screens drawn without a display: an ImGui context of its own with
// the game's fonts built, and the screens over them, for the layout and key
// checks of the window tests.
#ifdef BUSGAME_HAVE_WINDOW

#include <imgui.h>

#include <memory>

#include "window/screens.h"

namespace bg::window {

class OffscreenScreens {
 public:
  OffscreenScreens() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    fonts = loadUiFonts(io);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
    screens = std::make_unique<Screens>(fonts);
  }
  ~OffscreenScreens() {
    screens.reset();
    ImGui::DestroyContext();
  }
  OffscreenScreens(const OffscreenScreens&) = delete;
  OffscreenScreens& operator=(const OffscreenScreens&) = delete;

  UiFonts fonts;
  std::unique_ptr<Screens> screens;
};

}  // namespace bg::window

#endif  // BUSGAME_HAVE_WINDOW
