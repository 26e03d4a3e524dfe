#pragma once
// Where the runner's messages go. Normally the per-line output and the summary
// go to standard output and warnings and errors to standard error; when the
// trace itself goes to standard output, everything else moves to standard
// error so that standard output stays pure JSON Lines. --quiet keeps only the
// errors and the summary.
#include <cstdio>
#include <string>

namespace bg {

class Console {
 public:
  Console(bool quiet, bool stdoutIsTrace) : quiet_(quiet), out_(stdoutIsTrace ? stderr : stdout) {}
  // Per-line output (script lines as they run, the game's log lines).
  void info(const std::string& text) const;
  // "warning: ..." on standard error.
  void warning(const std::string& text) const;
  // Always shown, on standard error.
  void error(const std::string& text) const;
  // A line of the run's result before the summary (the campaign's lines);
  // always shown, where the summary goes.
  void report(const std::string& text) const;
  // The last line of a run; always shown.
  void summary(const std::string& text) const;
  bool quiet() const { return quiet_; }

 private:
  bool quiet_;
  std::FILE* out_;
};

}  // namespace bg
