#pragma once
// Where a frame's time goes: the game step, the 3D view, the upscale to the
// window, the screens and the swap, each averaged over the frames measured.
// Off unless asked for (`busgame play --frame-phases`); then each mark first
// waits for the renderer to finish what was asked of it so far (glFinish), so
// a part is charged for the pixels it drew, and the frames run a little
// slower than without. Off, a mark costs nothing.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace bg::window {

class PhaseClock {
 public:
  // The one clock of the process: the window's passes mark it where they end.
  static PhaseClock& instance();

  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  // Starts the measured span: what was counted so far is dropped.
  void restart();
  // Ends the part that ran since the last mark and charges it to `phase`.
  // `waitForRenderer`: first waits for the drawing asked for so far.
  void mark(const char* phase, bool waitForRenderer = true);
  // One more frame of the measured span.
  void endFrame() { ++frames_; }
  // "game 2.1, 3D view 20.4, ..." in milliseconds a frame, in first-marked
  // order, with their total; "" with no frame measured.
  std::string report() const;

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_ = false;
  Clock::time_point last_{};
  std::vector<std::pair<const char*, double>> totals_;  // seconds by phase
  unsigned long long frames_ = 0;
};

}  // namespace bg::window
