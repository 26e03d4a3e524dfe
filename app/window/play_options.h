#pragma once
// Settings of a windowed game that come from the environment, for scripted
// runs and screenshots:
//   BUSGAME_FRAMES=N         quit after N frames (a positive whole number);
//                            frames then run as fast as they can, unlimited
//   BUSGAME_SCREENSHOT=FILE  write the last frame to FILE as a PNG and quit
//                            (after BUSGAME_FRAMES frames, 60 when unset)
//   BUSGAME_MUTE=1           run the sound device but play silence
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace bg::window {

struct PlayOptions {
  std::optional<uint64_t> frames;
  std::optional<std::filesystem::path> screenshot;
  bool muted = false;
};

// A variable that is set but does not make sense; what() names it and says why.
class PlayOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

PlayOptions playOptionsFromEnvironment();

}  // namespace bg::window
