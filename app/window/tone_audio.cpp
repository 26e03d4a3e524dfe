/*
 * Turns the play state of the scene's audio sources into two synthesised tones. On the main
 * thread, update compares each source with its snapshot from the call before and passes on two
 * flags under the device lock. SDL's audio thread pulls samples through callback into fill, which
 * reads those flags and keeps its own phases and levels from one buffer to the next.
 */
#include "tone_audio.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace bg::window {

namespace {

// At their loudest the two tones add up to less than 0.08 + 0.03 * 1.3 = 0.119, far from the
// clipping limit of 1.
constexpr float kBeepHz = 880, kBeepSeconds = 0.12f, kBeepLevel = 0.08f;
constexpr float kHumHz = 98, kHumLevel = 0.03f;
constexpr float kHumFadeSeconds = 0.25f;  // on and off without a click
constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

ToneAudio::ToneAudio(bool muted) : volume_(muted ? 0.0f : 1.0f) {
  if (muted) return;  // silence needs no device
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logLine(std::string("no sound: ") + SDL_GetError(), LogKind::Warning);
    return;
  }
  subsystemStarted_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &ToneAudio::callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    logLine(std::string("no sound: ") + SDL_GetError(), LogKind::Warning);
    return;
  }
  // SDL opens a device paused; the callback gets no turn until this.
  SDL_PauseAudioDevice(device_, 0);
}

ToneAudio::~ToneAudio() {
  // Closing comes first: it ends the callbacks, which use this object's members.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ToneAudio::update(const Engine& engine) {
  std::unordered_map<uint64_t, Seen> now;
  bool started = false, looping = false;
  engine.forEachObject([&](GameObject& o) {
    for (const Ref<AudioSource>& r : o.GetComponents<AudioSource>()) {
      const AudioSource* s = r.tryGet();
      if (!s) continue;
      const Handle h = r.handle();
      // Slot and generation together, so a new source in a reused slot doesn't inherit the old
      // one's snapshot.
      const uint64_t key = (static_cast<uint64_t>(h.slot) << 32) | h.generation;
      const Seen current{s->isPlaying(), s->time()};
      if (current.playing) {
        const auto before = seen_.find(key);
        // A play from the start while playing shows as the position jumping back.
        if (before == seen_.end() || !before->second.playing || current.position + 1e-3f < before->second.position)
          started = true;
        if (s->loop) looping = true;
      }
      now[key] = current;
    }
  });
  seen_ = std::move(now);
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  // Only ever set here and cleared in fill, so a start is kept until the next buffer, and several
  // starts before it make one beep.
  if (started) beepRequested_ = true;
  humWanted_ = looping;
  SDL_UnlockAudioDevice(device_);
}

void ToneAudio::callback(void* self, Uint8* stream, int bytes) {
  static_cast<ToneAudio*>(self)->fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// Runs on SDL's audio thread, with the device locked.
void ToneAudio::fill(float* out, int count) {
  if (beepRequested_) {
    beepRequested_ = false;
    beepSamplesLeft_ = static_cast<int>(kBeepSeconds * rate_);
    beepPhase_ = 0;
  }
  const float humStep = kHumLevel / (kHumFadeSeconds * rate_);
  const int beepLength = static_cast<int>(kBeepSeconds * rate_);
  for (int i = 0; i < count; ++i) {
    float sample = 0;
    if (beepSamplesLeft_ > 0) {
      const float t = static_cast<float>(beepLength - beepSamplesLeft_) / rate_;
      // Full level after 2.5 ms; at the end, 0.12 s, exp(-3.6) leaves under 3%, so the cut is
      // barely heard.
      const float envelope = std::exp(-t * 30) * std::min(1.0f, t * 400);  // soft attack, quick decay
      sample += kBeepLevel * envelope * static_cast<float>(std::sin(beepPhase_));
      beepPhase_ = std::fmod(beepPhase_ + kTwoPi * kBeepHz / rate_, kTwoPi);
      --beepSamplesLeft_;
    }
    const float target = humWanted_ ? kHumLevel : 0;
    // One step is 0.03 / 12000 a sample; the clamp lands exactly on the target, so a faded hum
    // reaches 0.
    humLevel_ += std::clamp(target - humLevel_, -humStep, humStep);
    if (humLevel_ > 0) {
      const double s = std::sin(humPhase_) + 0.3 * std::sin(2 * humPhase_);
      sample += humLevel_ * static_cast<float>(s);
    }
    // Wrapping at a full turn keeps the overtone at twice the phase continuous too.
    humPhase_ = std::fmod(humPhase_ + kTwoPi * kHumHz / rate_, kTwoPi);
    out[i] = sample * volume_;
  }
}

}  // namespace bg::window
