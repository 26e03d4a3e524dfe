#pragma once
// Runs a parsed script during the frame's input step: each line waits for the
// line before it, then for its own timing (`at`: run time reached, `after`:
// delay since the previous line ran, `when`: condition holds, tested first on
// the frame the previous line ran, right after it). Every line that runs is
// traced ("script"), every expectation too ("expect"); a failed expectation is
// printed with its line number first.
#include "console.h"
#include "game_log.h"
#include "platform/core/engine.h"
#include "script.h"

namespace bg {

class ScriptRunner : public System {
 public:
  // `log` holds the game's lines for `expect log`; it must outlive the runner.
  ScriptRunner(Engine& engine, script::Script script, const Console& console, GameLog& log);
  void input() override;

  // An `end` line ran.
  bool endRequested() const { return ended_; }
  // Expectations that failed, counting those that never ran (see finish()).
  int failures() const { return failures_; }
  // Reports the lines that never ran. An expectation that never ran counts as
  // a failure (a scenario whose checks were not reached has not passed),
  // unless an `end` line cut the script short.
  void finish();

 private:
  bool due(const script::Line& line) const;
  void run(const script::Line& line);
  void perform(const script::Line& line);
  void warn(const script::Line& line, const std::string& text) const;

  Engine& engine_;
  script::Script script_;
  const Console& console_;
  GameLog& log_;
  size_t next_ = 0;
  double lastRan_ = 0;  // real time at which the previous line ran
  bool ended_ = false;
  int failures_ = 0;
};

}  // namespace bg
