#pragma once
// Dear ImGui on the game window: its context, the SDL2 and OpenGL 3 back
// ends, and the game's fonts. One per window.
#include <memory>

#include <SDL.h>

#include "ui_fonts.h"

namespace bg::window {

class GameWindow;
class UiRenderer;

class ImGuiLayer {
 public:
  explicit ImGuiLayer(GameWindow& window);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // Hands an event to ImGui (mouse, keyboard, resize).
  void processEvent(const SDL_Event& event);
  void beginFrame();
  // Draws the frame's windows over whatever is in the framebuffer.
  void endFrame();
  const UiFonts& fonts() const { return fonts_; }

 private:
  UiFonts fonts_;
  std::unique_ptr<UiRenderer> renderer_;  // ImGui's back end makes the font texture, this draws
};

}  // namespace bg::window
