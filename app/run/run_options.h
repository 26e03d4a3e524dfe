#pragma once
// The options of `busgame run` and their parser.
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/game_modes.h"
#include "option_reader.h"

namespace bg {

// The longest run --max-time allows: about eleven days of game, far beyond any
// scenario, and small enough that the frame count stays exact.
inline constexpr double kMaxRunSeconds = 1e6;

struct RunOptions {
  std::optional<std::string> scene;
  std::optional<GameMode> mode;
  int level = -1;  // with mode
  int bus = 0;     // with mode
  std::optional<std::filesystem::path> script;
  bool bot = false;
  std::optional<std::string> trace;  // a file, or "-" for standard output
  bool tracePoses = false;           // with trace: the bus's pose every 0.25 s of game time
  std::optional<std::filesystem::path> record;  // write what the player did as a script
  std::optional<std::filesystem::path> dataDir;
  uint64_t seed = 0;
  double fps = 60;
  double maxTime = 900;  // real seconds (a campaign's default: kCampaignMaxTime)
  bool quiet = false;
  std::filesystem::path contentDir = BUSGAME_CONTENT_DIR;
  // When the process began, for the summary's wall time; unset where the game
  // runs inside another program (a benchmark), whose run is then timed alone.
  std::optional<std::chrono::steady_clock::time_point> processStart;

  // `--bot` without `--mode` or `--script`: the bot plays the whole game
  // through the menu (with a script, the script plays the menu and the bot
  // only the levels).
  bool campaign() const { return bot && !mode && !script; }
};

// Thirty levels and their menus take about an hour of game time; a campaign
// without --max-time may run six.
inline constexpr double kCampaignMaxTime = 6 * 3600;

// Parses the words after "run". Throws UsageError.
RunOptions parseRunOptions(const std::vector<std::string>& args);
// The two halves of it, for a subcommand that takes run's options among its
// own (play): reads the reader's current option into `o` when it is one of
// run's (false when it is not), and, after the last option, checks the
// options together and settles the defaults that depend on others.
bool readRunOption(OptionReader& r, RunOptions& o);
// The current option's value as a mode name.
GameMode readMode(OptionReader& r);
void finishRunOptions(const OptionReader& r, RunOptions& o);

// The text of `busgame --help`.
const char* usageText();

}  // namespace bg
