/*
 * Charges the time between successive marks to named phases and averages it over the counted
 * frames. A restart has to come before the first mark that counts, since that mark is charged with
 * everything since last_.
 */
#include "phase_clock.h"

#include <cstdio>
#include <cstring>

#include "../gl.h"

namespace bg::window {

PhaseClock& PhaseClock::instance() {
  static PhaseClock clock;
  return clock;
}

void PhaseClock::restart() {
  totals_.clear();
  frames_ = 0;
  last_ = Clock::now();
}

void PhaseClock::mark(const char* phase, bool waitForRenderer) {
  if (!enabled_) return;
  if (waitForRenderer) glFinish();
  const Clock::time_point now = Clock::now();
  const double spent = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // Names are compared by text, since equal literals in different places may have different
  // addresses.
  for (auto& [name, total] : totals_)
    if (std::strcmp(name, phase) == 0) {
      total += spent;
      return;
    }
  // Only the pointer is stored, so the name must outlive the clock's totals, as a literal does.
  totals_.emplace_back(phase, spent);
}

std::string PhaseClock::report() const {
  if (frames_ == 0) return "";
  std::string out;
  double sum = 0;
  char buf[64];
  for (const auto& [name, total] : totals_) {
    const double ms = 1000 * total / static_cast<double>(frames_);
    sum += ms;
    std::snprintf(buf, sizeof buf, "%s%s %.2f", out.empty() ? "" : ", ", name, ms);
    out += buf;
  }
  std::snprintf(buf, sizeof buf, "; total %.2f ms a frame over %llu frames", sum, frames_);
  return out + buf;
}

}  // namespace bg::window
