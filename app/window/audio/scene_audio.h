#pragma once
// The game's sound through SDL2 audio. Every frame it looks at the scene's
// audio sources and plays what they say: each playing source's clip from the
// source's own play position, held while paused, silent when stopped, looping
// as the source loops; the bus engine is synthesised from the bus's state.
// The engine's sources stay the single truth: this only follows them, so a
// seek, a restart or a clip change on a source is heard at once.
// Without an output device the game runs silent after one warning line;
// muted, it opens none. While a voice prompt speaks, the music and the radio
// stand about 10 dB lower, so the prompt is heard over them.
#include <memory>

#include <SDL.h>

#include "clip_bank.h"
#include "engine_sound.h"
#include "voice_mix.h"

namespace bg {
class Engine;
}

namespace bg::window {

class SceneAudio {
 public:
  // `muted`: no sound device is opened at all.
  explicit SceneAudio(bool muted);
  ~SceneAudio();
  SceneAudio(const SceneAudio&) = delete;
  SceneAudio& operator=(const SceneAudio&) = delete;

  bool deviceOpen() const { return device_ != 0; }
  bool muted() const { return muted_; }
  // Follows the scene's audio sources and the bus engine, once a frame.
  void update(const Engine& engine);

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  void fill(float* out, int count);

  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
  int rate_ = 48000;
  bool muted_ = false;
  std::unique_ptr<ClipBank> clips_;

  // Shared with the audio thread, only under SDL_LockAudioDevice.
  VoiceMix voices_{rate_};
  EngineSound engine_{48000};
};

}  // namespace bg::window
