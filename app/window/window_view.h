#pragma once
// The window as a view of a run (run/frame_view.h): after each fixed step of
// the game it reads the keyboard, pads and mouse, draws the 3D view and the
// screens, plays the sounds and, when a person plays, keeps to real time.
#include <chrono>
#include <memory>

#include "controls.h"
#include "game_window.h"
#include "imgui_layer.h"
#include "level_report.h"
#include "minimap.h"
#include "play_options.h"
#include "player_input.h"
#include "run/frame_view.h"
#include "scene_view.h"
#include "screens.h"
#include "touch_controls.h"
#include "audio/scene_audio.h"

namespace bg::window {

class WindowView : public FrameView {
 public:
  // Opens the window (throws WindowError when it cannot). `hostPaced`: the
  // host steps the frames when they are due (a browser's animation frames), so
  // the view never sleeps to keep to real time.
  explicit WindowView(const PlayOptions& options, bool hostPaced = false);
  ~WindowView() override;

  void begin(Engine& engine) override;
  bool frameDone(Engine& engine) override;
  void end(Engine& engine) override;
  // A message box over the window when a person plays (scripted runs only print).
  void startFailed(const std::string& message) override;

  const PlayOptions& options() const { return options_; }
  // The screens and touch controls as the last frame drew them.
  const Screens& screens() const { return screens_; }
  TouchControls& touch() { return touch_; }
  // "OpenGL renderer: ..., version ..."
  std::string rendererLine() const;
  // Frames drawn and their wall time, for the closing line.
  uint64_t framesDrawn() const { return drawn_; }
  // A screenshot was asked for and could not be written.
  bool screenshotFailed() const { return screenshotFailed_; }

 private:
  using Clock = std::chrono::steady_clock;
  void draw(Engine& engine, const NavRequest& nav);

  PlayOptions options_;
  bool hostPaced_;
  GameWindow window_;
  ImGuiLayer gui_;
  std::unique_ptr<SceneView> view_;
  SceneAudio audio_;
  Controls controls_;
  TouchControls touch_;
  Screens screens_;
  PlayerInput player_;
  FramePoses poses_;  // detached by end(), while the engine lives
  std::unique_ptr<LevelReport> report_;
  std::unique_ptr<Minimap> minimap_;
  Engine* engine_ = nullptr;
  bool playerAttached_ = false;
  bool closed_ = false;
  bool screenshotFailed_ = false;
  uint64_t frames_ = 0, drawn_ = 0, sinceDrawn_ = 0;
  Clock::time_point start_, steadyFrom_;
  double step_ = 1.0 / 60;
};

}  // namespace bg::window
