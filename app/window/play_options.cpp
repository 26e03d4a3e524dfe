#include "play_options.h"

#include <cstdlib>
#include <string>

namespace bg::window {

namespace {

constexpr uint64_t kScreenshotFrames = 60;

const char* variable(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

uint64_t positiveCount(const char* name, const std::string& text) {
  const bool digits = !text.empty() && text.size() <= 12 && text.find_first_not_of("0123456789") == std::string::npos;
  const uint64_t n = digits ? std::stoull(text) : 0;
  if (n == 0) throw PlayOptionError(std::string(name) + "=\"" + text + "\": expected a positive whole number of frames");
  return n;
}

}  // namespace

PlayOptions playOptionsFromEnvironment() {
  PlayOptions o;
  if (const char* frames = variable("BUSGAME_FRAMES")) o.frames = positiveCount("BUSGAME_FRAMES", frames);
  if (const char* shot = variable("BUSGAME_SCREENSHOT")) {
    o.screenshot = std::filesystem::path(shot);
    if (!o.frames) o.frames = kScreenshotFrames;
  }
  if (const char* mute = variable("BUSGAME_MUTE")) {
    const std::string m = mute;
    if (m != "0" && m != "1") throw PlayOptionError("BUSGAME_MUTE=\"" + m + "\": expected 0 or 1");
    o.muted = m == "1";
  }
  return o;
}

}  // namespace bg::window
