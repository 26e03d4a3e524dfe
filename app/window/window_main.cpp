/*
 * Runs a windowed session in three stages: start opens the view and the run, step advances it, and
 * finish closes both and gives the exit status. Exceptions from starting or stepping the run
 * become a printed message and a status kept for finish.
 */
#include "window_main.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "play_options.h"
#include "run/headless_run.h"
#include "window_view.h"

namespace bg {

namespace {

void fail(const std::string& message) { std::fprintf(stderr, "busgame play: %s\n", message.c_str()); }

// Opening the small window is the whole test; it closes again on return.
int checkWindow() {
  try {
    window::GameWindow probe("busgame", 64, 64, true, false, false);
    return kRunOk;
  } catch (const window::WindowError& e) {
    fail(e.what());
    return kRunBadInput;
  }
}

// Runs one part of a session (its start, one of its steps) and gives whether
// the session goes on. A window fault or any other exception is reported and
// sets the session's exit status, and gives nothing.
template <class Part>
std::optional<bool> guarded(int& status, Part&& part) {
  try {
    return part();
  } catch (const window::WindowError& e) {
    fail(e.what());
    status = kRunBadInput;
  } catch (const std::exception& e) {
    fail(std::string("internal error: ") + e.what());
    status = kRunInternalError;
  }
  return std::nullopt;
}

}  // namespace

WindowedGame::WindowedGame(bool hostPaced) : hostPaced_(hostPaced) {}

// Defined here, where the view and run types are complete, as their owning pointers need to delete
// them.
WindowedGame::~WindowedGame() = default;

bool WindowedGame::interactive() const { return view_ && view_->options().interactive(); }

bool WindowedGame::start(const std::vector<std::string>& args) {
  window::PlayOptions options;
  try {
    for (const std::string& a : args)
      if (a == "--help") {
        std::fputs(window::playUsageText(), stdout);
        status_ = kRunOk;
        return false;
      }
    options = window::parsePlayOptions(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "busgame play: %s (see busgame play --help)\n", e.what());
    status_ = kRunBadInput;
    return false;
  }
  if (options.check) {
    status_ = checkWindow();
    return false;
  }
  return guarded(status_, [&] {
    // The view comes first because the run is handed a plain pointer to it.
    view_ = std::make_unique<window::WindowView>(options, hostPaced_);
    if (options.verbose) std::fprintf(stderr, "busgame play: %s\n", view_->rendererLine().c_str());
    run_ = std::make_unique<HeadlessRun>(options.run, view_.get());
    started_ = true;
    return run_->start();
  }).value_or(false);
}

bool WindowedGame::step() {
  if (!run_) return false;
  // An empty result means a fault, while false is a normal end that leaves the run for finish to
  // conclude.
  const std::optional<bool> goesOn = guarded(status_, [&] { return run_->step(); });
  if (!goesOn) run_.reset();  // a faulted run is not finished
  return goesOn.value_or(false);
}

int WindowedGame::finish() {
  if (run_) {
    try {
      const int status = run_->finish();
      // A failed screenshot only replaces a clean status, so a run's own failure is still the one
      // reported.
      status_ = status == kRunOk && view_->screenshotFailed() ? kRunBadInput : status;
    } catch (const std::exception& e) {
      fail(std::string("internal error: ") + e.what());
      status_ = kRunInternalError;
    }
    // Released before the view it points to.
    run_.reset();
  }
  view_.reset();
  return status_;
}

int runWindowedGame(const std::vector<std::string>& args) {
  WindowedGame game;
  if (game.start(args))
    while (game.step()) {
    }
  return game.finish();
}

}  // namespace bg
