#include "play_options.h"

#include <charconv>
#include <chrono>
#include <limits>

namespace bg::window {

namespace {

// A session with nobody to end it must end by itself; a person's session runs
// until the window is closed (this many seconds is years).
constexpr double kPlayForever = 1e9;
constexpr int kLargestSide = 16384;

bool wholeNumber(const std::string& s, uint64_t& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return !s.empty() && ec == std::errc() && p == end;
}

void parseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  if (x == std::string::npos || !wholeNumber(text.substr(0, x), w) || !wholeNumber(text.substr(x + 1), h) || w == 0 ||
      h == 0 || w > kLargestSide || h > kLargestSide)
    throw UsageError("--size must be WIDTHxHEIGHT in pixels (for example 1280x720), not \"" + text + "\"");
  width = int(w);
  height = int(h);
}

}  // namespace

PlayOptions parsePlayOptions(const std::vector<std::string>& args) {
  PlayOptions o;
  std::vector<std::string> shared;
  bool maxTimeGiven = false, seedGiven = false, sizeGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      return args[++i];
    };
    auto flag = [&](bool& target) {
      if (inlineValue) throw UsageError(name + " takes no value");
      if (target) throw UsageError(name + " is given twice");
      target = true;
    };
    if (name == "--size") {
      if (sizeGiven) throw UsageError("--size is given twice");
      sizeGiven = true;
      parseSize(value(), o.width, o.height);
    } else if (name == "--fullscreen") {
      flag(o.fullscreen);
    } else if (name == "--mute") {
      flag(o.muted);
    } else if (name == "--verbose") {
      flag(o.verbose);
    } else if (name == "--check") {
      flag(o.check);
    } else if (name == "--frames") {
      if (o.frames) throw UsageError("--frames is given twice");
      const std::string v = value();
      uint64_t n = 0;
      if (!wholeNumber(v, n) || n == 0) throw UsageError("--frames must be a positive whole number, not \"" + v + "\"");
      o.frames = n;
    } else if (name == "--screenshot") {
      if (o.screenshot) throw UsageError("--screenshot is given twice");
      const std::string v = value();
      if (v.empty()) throw UsageError("--screenshot needs a file");
      o.screenshot = v;
    } else {
      // Everything else is the runner's to judge, value and all.
      maxTimeGiven = maxTimeGiven || name == "--max-time";
      seedGiven = seedGiven || name == "--seed";
      shared.push_back(args[i]);
      const bool takesValue = name != "--bot" && name != "--quiet" && name != "--trace-poses" && !inlineValue;
      if (takesValue && name.rfind("--", 0) == 0 && i + 1 < args.size()) shared.push_back(args[++i]);
    }
  }
  o.run = parseRunOptions(shared);
  if (!maxTimeGiven && !o.run.script && !o.run.bot) o.run.maxTime = kPlayForever;
  // A person's game is seeded from the clock; a checked session from --seed (0 by default, as headless).
  if (!seedGiven && o.interactive())
    o.run.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) &
                 uint64_t(std::numeric_limits<uint32_t>::max());
  return o;
}

const char* playUsageText() {
  return "options of play: the start options of run (--scene, --mode/--level/--bus, --content,\n"
         "--data-dir, --seed, --script, --bot, --trace, --fps, --max-time, --quiet), and\n"
         "  --size WxH                   window size in pixels (default 1280x720)\n"
         "  --fullscreen                 fill the desktop\n"
         "  --mute                       play silence\n"
         "  --frames N                   end after N frames\n"
         "  --screenshot FILE            write the last frame to FILE (PNG)\n"
         "  --verbose                    print the OpenGL renderer at start\n"
         "  --check                      only test that a window can be opened\n"
         "With --script, --bot or --frames, frames follow the fixed step as fast as they\n"
         "can and the player's keys do not drive; otherwise the game keeps to real time.\n";
}

}  // namespace bg::window
