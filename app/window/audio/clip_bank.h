#pragma once
// The sample data of the sound clips: one WAV file per clip asset, named after
// the clip, in the folder the build made them in. Loaded once, converted to
// the device's rate as mono floats.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace bg::window {

class ClipBank {
 public:
  // Loads every "*.wav" in `folder` at `rate` samples per second. A missing
  // folder or a file that does not load leaves those clips silent, with one
  // warning line each.
  ClipBank(const std::filesystem::path& folder, int rate);

  // The clip's samples, or nullptr when there is no file for it.
  const std::vector<float>* samples(std::string_view clip) const;
  size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, std::vector<float>, std::less<>> clips_;
};

// Where the clips are: $BUSGAME_CLIPS_DIR if set, else the build's folder.
std::filesystem::path clipsFolder();

}  // namespace bg::window
