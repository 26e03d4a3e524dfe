#pragma once
// `busgame play`: the game in a window (SDL2, OpenGL 3.3 core or WebGL 2,
// Dear ImGui), played with keyboard, game pad, mouse or touch, started as
// `busgame run` starts (build index 0 by default) and stepped by the same
// runner, one frame per call of its host. See play_options.h for the options
// and controls.h for the keys.
#include <memory>
#include <string>
#include <vector>

namespace bg {

class HeadlessRun;
namespace window {
class WindowView;
}

// A window session stepped a frame at a time: by runWindowedGame's loop on
// the desktop, by the browser's animation frames on the web.
class WindowedGame {
 public:
  // `hostPaced`: the host calls step() when a frame is due, so the session
  // never sleeps to keep to real time (a browser cannot).
  explicit WindowedGame(bool hostPaced = false);
  ~WindowedGame();
  WindowedGame(const WindowedGame&) = delete;
  WindowedGame& operator=(const WindowedGame&) = delete;

  // Parses the options, opens the window and starts the run. False when the
  // session ends at once (--help, --check, a bad option, no window, a run that
  // cannot start): finish() then gives the status.
  bool start(const std::vector<std::string>& args);
  // Plays and shows one frame; false once the session is over.
  bool step();
  // Ends the session (after start, at any point) and returns its exit status:
  // 0 fine, 1 an expectation failed, 2 a bad option, content, script or
  // window, 3 a fault of the program.
  int finish();
  // Whether a person plays (no script, bot or frame count drives the session).
  bool interactive() const;
  // The view while the session runs, else null.
  window::WindowView* view() const { return view_.get(); }

 private:
  bool hostPaced_;
  int status_ = 0;
  bool started_ = false;
  std::unique_ptr<window::WindowView> view_;
  std::unique_ptr<HeadlessRun> run_;
};

// Plays until the window is closed, the game quits or the session's script,
// frame count or time ends; returns the exit status as WindowedGame::finish.
// With --check it only tests that a window with an OpenGL 3.3 core context can
// be opened: 0 when it can, 2 when not.
int runWindowedGame(const std::vector<std::string>& args);

}  // namespace bg
