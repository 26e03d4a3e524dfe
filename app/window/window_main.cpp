#include "window_main.h"

#include <cstdio>
#include <exception>

#include "play_options.h"
#include "run/headless_run.h"
#include "window_view.h"

namespace bg {

namespace {

void fail(const std::string& message) { std::fprintf(stderr, "busgame play: %s\n", message.c_str()); }

int checkWindow() {
  try {
    window::GameWindow probe("busgame", 64, 64, true, false, false);
    return kRunOk;
  } catch (const window::WindowError& e) {
    fail(e.what());
    return kRunBadInput;
  }
}

}  // namespace

int runWindowedGame(const std::vector<std::string>& args) {
  window::PlayOptions options;
  try {
    for (const std::string& a : args)
      if (a == "--help") {
        std::fputs(window::playUsageText(), stdout);
        return kRunOk;
      }
    options = window::parsePlayOptions(args);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "busgame play: %s (see busgame play --help)\n", e.what());
    return kRunBadInput;
  }
  if (options.check) return checkWindow();
  try {
    window::WindowView view(options);
    if (options.verbose) std::fprintf(stderr, "busgame play: %s\n", view.rendererLine().c_str());
    const int status = runHeadless(options.run, &view);
    return status == kRunOk && view.screenshotFailed() ? kRunBadInput : status;
  } catch (const window::WindowError& e) {
    fail(e.what());
    return kRunBadInput;
  } catch (const std::exception& e) {
    fail(std::string("internal error: ") + e.what());
    return kRunInternalError;
  }
}

}  // namespace bg
