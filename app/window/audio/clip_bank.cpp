/*
 * Reads a folder of WAV files into memory and hands out their samples by file name without the
 * extension. The constructor walks the folder once and passes each file to load(), which has SDL
 * decode and convert it; samples() then only looks in the map. Nothing changes that map after
 * construction, so the pointers handed out keep pointing at the same vectors while the bank lives.
 */
#include "clip_bank.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "platform/core/log.h"

#ifndef BUSGAME_CLIPS_DIR
#define BUSGAME_CLIPS_DIR "clips"
#endif

namespace bg::window {

namespace {

// One file as mono floats at `rate`, or empty with `why` set.
std::vector<float> load(const std::filesystem::path& file, int rate, std::string& why) {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &length)) {
    why = SDL_GetError();
    return {};
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, rate) < 0) {
    why = SDL_GetError();
    SDL_FreeWAV(data);
    return {};
  }
  // SDL converts in place, so the buffer needs room for the largest stage, not just the input:
  // 1000 bytes with a len_mult of 2 take 2000.
  std::vector<Uint8> buffer(static_cast<size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(buffer.data(), data, length);
  SDL_FreeWAV(data);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(length);
  if (SDL_ConvertAudio(&cvt) != 0) {
    why = SDL_GetError();
    return {};
  }
  // len_cvt is the converted size in bytes and can be less than the buffer, so only that part is
  // kept: 4000 bytes give 1000 floats.
  std::vector<float> out(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
  std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
  return out;
}

}  // namespace

ClipBank::ClipBank(const std::filesystem::path& folder, int rate) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    logLine("no sound clips in " + folder.string() + ": clips play silent", LogKind::Warning);
    return;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".wav") continue;
    std::string why;
    std::vector<float> pcm = load(entry.path(), rate, why);
    if (pcm.empty()) {
      logLine("sound clip " + entry.path().string() + " does not load: " + why, LogKind::Warning);
      continue;
    }
    clips_.emplace(entry.path().stem().string(), std::move(pcm));
  }
}

const std::vector<float>* ClipBank::samples(std::string_view clip) const {
  const auto it = clips_.find(clip);
  return it == clips_.end() ? nullptr : &it->second;
}

std::filesystem::path clipsFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* dir = std::getenv("BUSGAME_CLIPS_DIR"); dir && *dir) return dir;
  return BUSGAME_CLIPS_DIR;
}

}  // namespace bg::window
