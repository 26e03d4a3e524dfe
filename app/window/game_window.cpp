#include "game_window.h"

#include "gl.h"
#include "platform/core/log.h"

namespace bg::window {

namespace {

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

GameWindow::GameWindow(const std::string& title, int width, int height, bool hidden, bool vsync, bool fullscreen) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) throw WindowError(sdlError("cannot start SDL video"));
  // With no display SDL falls back on drivers that draw where no one sees it;
  // a game nobody can see is no game, unless someone asked for exactly that.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_Quit();
    throw WindowError("no display to open a window on (DISPLAY is not set or not reachable; SDL_VIDEODRIVER=" +
                      driver + " draws without one)");
  }
  // Game pads are welcome but not needed to play.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    logLine(sdlError("no game pads"), LogKind::Warning);

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kContextMajor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kContextMinor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gl::kContextES ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The 3D view is drawn offscreen with a depth buffer of its own; the window
  // only takes its picture and the screens over it. Without a depth buffer
  // Mesa's software renderer copies and blends into the window on its fast
  // eight-bit path, which is half the cost of its general one.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    const std::string why = sdlError("cannot open a window");
    close();
    throw WindowError(why);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    const std::string why = sdlError("cannot get an OpenGL 3.3 core context");
    close();
    throw WindowError(why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // A display without vertical sync refuses it; frames then run free.
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
}

GameWindow::~GameWindow() { close(); }

void GameWindow::close() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

}  // namespace bg::window
