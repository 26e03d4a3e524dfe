#include "run_options.h"

#include <charconv>
#include <cmath>
#include <set>

namespace bg {

namespace {

bool parseDouble(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return !s.empty() && ec == std::errc() && p == end && std::isfinite(v);
}

template <class I>
bool parseInteger(const std::string& s, I& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return !s.empty() && ec == std::errc() && p == end;
}

}  // namespace

const char* usageText() {
  return "usage:\n"
         "  busgame play [options]       play in a window (busgame play --help)\n"
         "  busgame run [options]        play headless at a fixed frame rate, as fast as possible\n"
         "  busgame map --mode M --level L [--trace FILE] -o FILE.svg [--content DIR]\n"
         "                               draw a level from above (with the driven path of a\n"
         "                               trace written with --trace-poses)\n"
         "  busgame --help               this text\n"
         "\n"
         "options of run:\n"
         "  --scene NAME                 start in the build-list scene NAME\n"
         "  --mode route|challenge|stunt --level L [--bus B]\n"
         "                               select level L (and bus B, default 0) as the menu\n"
         "                               would, then load that mode's scene\n"
         "                               (default: start at build index 0)\n"
         "  --script FILE                run the scenario script FILE\n"
         "  --bot                        let the bot driver play; without --mode or --script\n"
         "                               it plays the whole game through the menu (the campaign)\n"
         "  --trace FILE|-               write the trace (JSON Lines) to FILE or standard output\n"
         "  --trace-poses                add the bus's pose to the trace every 0.25 s of game time\n"
         "  --record FILE                write what the player did as a script that --script replays\n"
         "  --data-dir DIR               keep the progress store in DIR\n"
         "  --seed N                     seed of the random generator (default 0)\n"
         "  --fps F                      fixed real frame rate (default 60)\n"
         "  --max-time S                 run length in seconds of real time (default 900;\n"
         "                               a campaign: 21600)\n"
         "  --quiet                      print only errors and the summary\n"
         "  --content DIR                the content directory (default: the game's content)\n"
         "\n"
         "exit status: 0; 1 when an expectation failed; 2 for a bad argument, a script\n"
         "that does not parse, or content that does not load.\n";
}

RunOptions parseRunOptions(const std::vector<std::string>& args) {
  RunOptions o;
  std::set<std::string> seen;
  bool levelGiven = false, busGiven = false, maxTimeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (name.rfind("--", 0) != 0) throw UsageError("unexpected argument \"" + name + "\"");
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    if (!seen.insert(name).second) throw UsageError(name + " is given twice");
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      return args[++i];
    };
    auto flag = [&] {
      if (inlineValue) throw UsageError(name + " takes no value");
    };
    auto positive = [&](const std::string& v) {
      double d = 0;
      if (!parseDouble(v, d) || d <= 0) throw UsageError(name + " must be a positive number, not \"" + v + "\"");
      return d;
    };
    auto integer = [&](const std::string& v) {
      int n = 0;
      if (!parseInteger(v, n)) throw UsageError(name + " must be an integer, not \"" + v + "\"");
      return n;
    };
    auto nonEmpty = [&](std::string v) {
      if (v.empty()) throw UsageError(name + " needs a value");
      return v;
    };

    if (name == "--scene") {
      o.scene = nonEmpty(value());
    } else if (name == "--mode") {
      const std::string m = value();
      const ModeInfo* info = modeNamed(m);
      if (!info) throw UsageError(std::string("--mode must be ") + kModeNames + ", not \"" + m + "\"");
      o.mode = info->mode;
    } else if (name == "--level") {
      o.level = integer(value());
      levelGiven = true;
    } else if (name == "--bus") {
      o.bus = integer(value());
      busGiven = true;
    } else if (name == "--script") {
      o.script = nonEmpty(value());
    } else if (name == "--bot") {
      flag();
      o.bot = true;
    } else if (name == "--trace") {
      o.trace = nonEmpty(value());
    } else if (name == "--record") {
      o.record = nonEmpty(value());
    } else if (name == "--trace-poses") {
      flag();
      o.tracePoses = true;
    } else if (name == "--data-dir") {
      o.dataDir = nonEmpty(value());
    } else if (name == "--seed") {
      const std::string v = value();
      if (!parseInteger(v, o.seed)) throw UsageError("--seed must be a non-negative integer, not \"" + v + "\"");
    } else if (name == "--fps") {
      // Below one frame a second a frame is longer than anything the game
      // times; above 10000 the frame step is smaller than the physics step's use.
      o.fps = positive(value());
      if (o.fps < 1 || o.fps > 10000) throw UsageError("--fps must be between 1 and 10000");
    } else if (name == "--max-time") {
      o.maxTime = positive(value());
      if (o.maxTime > kMaxRunSeconds)
        throw UsageError("--max-time must be at most " + std::to_string(static_cast<long>(kMaxRunSeconds)) +
                         " seconds");
      maxTimeGiven = true;
    } else if (name == "--quiet") {
      flag();
      o.quiet = true;
    } else if (name == "--content") {
      o.contentDir = nonEmpty(value());
    } else {
      throw UsageError("unknown option " + name);
    }
  }
  if (o.scene && o.mode) throw UsageError("--scene and --mode exclude each other");
  if (o.mode && !levelGiven) throw UsageError("--mode needs --level L");
  if (!o.mode && levelGiven) throw UsageError("--level needs --mode");
  if (!o.mode && busGiven) throw UsageError("--bus needs --mode");
  if (o.tracePoses && !o.trace) throw UsageError("--trace-poses needs --trace");
  if (o.campaign() && !maxTimeGiven) o.maxTime = kCampaignMaxTime;
  return o;
}

}  // namespace bg
