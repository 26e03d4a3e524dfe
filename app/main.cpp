// busgame: `play` opens the window front end (handed over to busgame-window
// where busgame itself is built without it, see window_handover.h), `run`
// plays headless (see headless_run.h and the README's "Running headless"
// section). busgame-window is built from this same file with the window.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <exception>
#include <string>
#include <vector>

#include "game_types.h"
#include "map/map_command.h"
#include "platform/content/schema.h"
#include "run/headless_run.h"
#include "run/run_options.h"
#include "window/play_options.h"
#include "window_handover.h"
#ifdef BUSGAME_HAVE_WINDOW
#include "window/window_main.h"
#endif

namespace {

// Taken while the program starts up, before main: the summary's wall time
// counts the whole process up to the summary, start-up and content loading
// included.
const auto kProcessStart = std::chrono::steady_clock::now();

// `busgame play [options]`: see window/play_options.h. `argv` is the whole
// command line, for the handover to the window program.
int play([[maybe_unused]] const std::vector<std::string>& args, [[maybe_unused]] char** argv) {
#if defined(BUSGAME_HAVE_WINDOW)
  return bg::runWindowedGame(args);
#elif defined(BUSGAME_WINDOW_PROGRAM)
  return bg::handOverTo(BUSGAME_WINDOW_PROGRAM, argv);
#else
  try {
    (void)bg::window::parsePlayOptions(args);
  } catch (const bg::UsageError& e) {
    std::fprintf(stderr, "busgame play: %s (see busgame play --help)\n", e.what());
    return bg::kRunBadInput;
  }
  std::fputs("busgame play: this build has no window front end (configure with -DBUSGAME_WINDOW=ON); "
             "use busgame run\n",
             stderr);
  return bg::kRunBadInput;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (`busgame run --trace - | head -1`) is noticed as
  // a write error and ends the run cleanly, rather than killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(bg::usageText(), stderr);
    return bg::kRunBadInput;
  }
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(bg::usageText(), stdout);
    return bg::kRunOk;
  }
  if (command == "play") return play(std::vector<std::string>(args.begin() + 1, args.end()), argv);
  if (command == "map") {
    try {
      return bg::runMapCommand(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "busgame: internal error: %s\n", e.what());
      return bg::kRunInternalError;
    }
  }
  if (command == "schema") {
    // Every registered component with its fields, types and limits, for the level tools.
    if (args.size() > 1) {
      std::fputs("busgame schema: takes no options\n", stderr);
      return bg::kRunBadInput;
    }
    bg::registerGameTypes();
    std::fputs((bg::registrySchema(bg::Registry::instance()).dump(1) + "\n").c_str(), stdout);
    return bg::kRunOk;
  }
  if (command != "run") {
    std::fprintf(stderr, "busgame: unknown command \"%s\"\n%s", command.c_str(), bg::usageText());
    return bg::kRunBadInput;
  }
  try {
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    for (const std::string& a : rest)
      if (a == "--help") {
        std::fputs(bg::usageText(), stdout);
        return bg::kRunOk;
      }
    bg::RunOptions options = bg::parseRunOptions(rest);
    options.processStart = kProcessStart;
    return bg::runHeadlessToExit(options);
  } catch (const bg::UsageError& e) {
    std::fprintf(stderr, "busgame run: %s (see busgame --help)\n", e.what());
    return bg::kRunBadInput;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "busgame: internal error: %s\n", e.what());
    return bg::kRunInternalError;
  }
}
