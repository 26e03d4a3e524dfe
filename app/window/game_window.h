#pragma once
// The SDL window with its OpenGL 3.3 core context, and SDL itself: made
// together, torn down together.
#include <stdexcept>
#include <string>

#include <SDL.h>

namespace bg::window {

// The window or its context cannot be made; what() carries SDL's reason.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameWindow {
 public:
  // Starts SDL (video and game pads), opens a resizable window of the size
  // asked for (`hidden` for the check that a window can be opened) and makes
  // its context current; `vsync` waits for the display on each swap where it
  // can; `fullscreen` fills the desktop. Throws WindowError.
  GameWindow(const std::string& title, int width, int height, bool hidden, bool vsync, bool fullscreen);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  SDL_GLContext context() const { return context_; }
  // The framebuffer's size in pixels (may differ from the window's on high-DPI screens).
  void drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }
  void swap() { SDL_GL_SwapWindow(window_); }

 private:
  void close();
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace bg::window
