#pragma once
// Sound through SDL2 audio. Clips carry no sample data, so the sources are
// heard as synthesised tones: a short soft beep whenever a source starts
// playing, and a low hum while any looping source (music, the main sound)
// plays. Without an output device the game runs silent after one warning line.
#include <cstdint>
#include <unordered_map>

#include <SDL.h>

namespace bg {
class Engine;
}

namespace bg::window {

class ToneAudio {
 public:
  // `muted`: no device is opened; the game runs silent.
  explicit ToneAudio(bool muted);
  ~ToneAudio();
  ToneAudio(const ToneAudio&) = delete;
  ToneAudio& operator=(const ToneAudio&) = delete;

  bool deviceOpen() const { return device_ != 0; }
  // Looks at the scene's audio sources once a frame.
  void update(const Engine& engine);

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  void fill(float* out, int count);

  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
  float volume_ = 1;
  int rate_ = 48000;

  // Shared with the audio thread, only under SDL_LockAudioDevice.
  bool beepRequested_ = false;
  bool humWanted_ = false;

  // Audio thread only.
  double beepPhase_ = 0, humPhase_ = 0;
  int beepSamplesLeft_ = 0;
  float humLevel_ = 0;

  // Main thread only: what each source was doing at the last update.
  struct Seen {
    bool playing = false;
    float position = 0;
  };
  std::unordered_map<uint64_t, Seen> seen_;
};

}  // namespace bg::window
