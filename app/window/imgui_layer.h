#pragma once
// Dear ImGui on the game window: its context, the SDL2 and OpenGL 3 back
// ends, and the game's fonts. One per window.
#include <SDL.h>

struct ImFont;

namespace bg::window {

class GameWindow;

// The fonts the screens draw with, rasterised large and drawn at any size.
struct UiFonts {
  ImFont* text = nullptr;  // labels and prompts
  ImFont* bold = nullptr;  // titles and buttons
  ImFont* huge = nullptr;  // the countdown and the timer
  bool fromFontPackage = false;  // false: ImGui's built-in font stands in
};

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
};

}  // namespace bg::window
