#pragma once
// The options of `busgame play`: the start options it shares with `busgame
// run` (a scene or a mode with level and bus, content, data directory, seed,
// and a script, the bot and a trace, which the runner handles exactly as it
// does headless), and those of the window itself.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run/run_options.h"

namespace bg::window {

struct PlayOptions {
  RunOptions run;
  int width = 1280, height = 720;  // --size WxH, the window's size in pixels
  bool fullscreen = false;         // --fullscreen: the whole desktop
  bool muted = false;              // --mute: the sound device plays silence
  std::optional<uint64_t> frames;  // --frames N: end after N frames
  std::optional<std::filesystem::path> screenshot;  // --screenshot FILE: the last frame, as a PNG
  bool verbose = false;  // --verbose: print the OpenGL renderer at start
  bool framePhases = false;  // --frame-phases: print what each part of a frame costs
  bool check = false;    // --check: only test that a window can be opened
  // Whether a person plays (no script, no bot, no frame count): then frames
  // keep to real time and the keyboard, pad and mouse drive the game.
  bool interactive() const { return !run.script && !run.bot && !frames; }
};

// Parses the words after "play". Throws UsageError naming the option and why.
PlayOptions parsePlayOptions(const std::vector<std::string>& args);

// The option lines of `busgame --help` for play.
const char* playUsageText();

}  // namespace bg::window
