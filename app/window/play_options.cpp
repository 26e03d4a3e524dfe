/*
 * Turns the words after "play" into a PlayOptions. The window's own options are tried first, and
 * what they don't match goes to the reader shared with `run`. Defaults that depend on the whole
 * command line, the time limit and the seed, are settled after the loop, once it is known whether
 * a script, a bot or a frame count was given.
 */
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

// The whole text must be digits: from_chars takes no sign or leading space for an unsigned type,
// reports overflow through ec, and stops early at the "px" of "12px", so p falls short of end.
bool wholeNumber(const std::string& s, uint64_t& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return !s.empty() && ec == std::errc() && p == end;
}

void parseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  // The missing-x test comes first, as the substr calls need a real position. "1280x720x2" fails
  // because its second half is "720x2". The upper limit is checked before the casts to int below.
  if (x == std::string::npos || !wholeNumber(text.substr(0, x), w) || !wholeNumber(text.substr(x + 1), h) || w == 0 ||
      h == 0 || w > kLargestSide || h > kLargestSide)
    throw UsageError("--size must be WIDTHxHEIGHT in pixels (for example 1280x720), not \"" + text + "\"");
  width = int(w);
  height = int(h);
}

}  // namespace

PlayOptions parsePlayOptions(const std::vector<std::string>& args) {
  PlayOptions o;
  OptionReader r(args);
  while (r.next()) {
    if (r.is("--size")) {
      parseSize(r.value(), o.width, o.height);
    } else if (r.is("--fullscreen")) {
      r.flag();
      o.fullscreen = true;
    } else if (r.is("--mute")) {
      r.flag();
      o.muted = true;
    } else if (r.is("--verbose")) {
      r.flag();
      o.verbose = true;
    } else if (r.is("--frame-phases")) {
      r.flag();
      o.framePhases = true;
    } else if (r.is("--check")) {
      r.flag();
      o.check = true;
    } else if (r.is("--frames")) {
      const uint64_t n = r.number<uint64_t>("a positive whole number");
      if (n == 0) throw UsageError("--frames must be a positive whole number, not \"0\"");
      o.frames = n;
    } else if (r.is("--screenshot")) {
      o.screenshot = r.value();
    } else if (!readRunOption(r, o.run)) {
      // Reached when neither the options above nor readRunOption took the word.
      r.unknown();
    }
  }
  finishRunOptions(r, o.run);
  const bool maxTimeGiven = r.seen("--max-time"), seedGiven = r.seen("--seed");
  // A run with just --frames also gets this limit, and its frame count ends it. The seed below
  // differs: there --frames makes the session non-interactive, so the clock is not used.
  if (!maxTimeGiven && !o.run.script && !o.run.bot) o.run.maxTime = kPlayForever;
  // A person's game is seeded from the clock; a checked session from --seed (0 by default, as headless).
  if (!seedGiven && o.interactive())
    o.run.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) &
                 uint64_t(std::numeric_limits<uint32_t>::max());
  return o;
}

// The default size is written out here as well as in PlayOptions, so a change to one needs the
// other.
const char* playUsageText() {
  return "options of play: the start options of run (--scene, --mode/--level/--bus, --content,\n"
         "--data-dir, --seed, --script, --bot, --trace, --fps, --max-time, --quiet), and\n"
         "  --size WxH                   window size in pixels (default 1280x720)\n"
         "  --fullscreen                 fill the desktop\n"
         "  --mute                       play silence\n"
         "  --frames N                   end after N frames\n"
         "  --screenshot FILE            write the last frame to FILE (PNG)\n"
         "  --verbose                    print the OpenGL renderer at start\n"
         "  --frame-phases               with --frames, --script or --bot, print what each\n"
         "                               part of a frame costs (each waits for the renderer)\n"
         "  --check                      only test that a window can be opened\n"
         "With --script, --bot or --frames, frames follow the fixed step as fast as they\n"
         "can and the player's keys do not drive; otherwise the game keeps to real time.\n";
}

}  // namespace bg::window
