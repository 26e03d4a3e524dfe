#pragma once
// Something that shows a run's frames as they happen: the window front end.
// The runner steps the game exactly as it does headless (same options, same
// fixed frame step, same script and bot) and hands each frame to the view,
// so a window session is checked the same way as a headless one.
#include <string>

namespace bg {

class Engine;

class FrameView {
 public:
  virtual ~FrameView() = default;
  // Once, with the run's systems in place, before the first scene loads.
  virtual void begin(Engine& engine) = 0;
  // After every frame. Returns false to end the run (the window was closed).
  virtual bool frameDone(Engine& engine) = 0;
  // Once, after the last frame, before the summary.
  virtual void end(Engine& engine) = 0;
  // The run cannot start (the progress store cannot be opened): tells the
  // player `message`, which is also printed. Nothing else of the view is called.
  virtual void startFailed(const std::string& /*message*/) {}
};

}  // namespace bg
