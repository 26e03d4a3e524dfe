#include "scene_audio.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg::window {

namespace {

// A source drifts from the audio thread's cursor by the frame's jitter; more
// than this is a seek or a restart, and the cursor jumps to the source.
constexpr double kResyncSeconds = 0.12;
constexpr float kFadeSeconds = 0.01f;
// Looping sources are music and the radio, under the prompts and the horn.
constexpr float kLoopGain = 0.45f, kOnceGain = 0.9f;
// While a prompt speaks the loops go 10 dB down, quickly, and come back slowly after it.
constexpr float kDuckedGain = 0.316f, kDuckSeconds = 0.06f, kUnduckSeconds = 0.4f;
// Voice prompts are the clips whose names say so.
bool isSpeech(const std::string& clip) { return clip.rfind("Voice", 0) == 0; }

uint64_t keyOf(const Handle& h) { return (static_cast<uint64_t>(h.slot) << 32) | h.generation; }

// Where in the clip's samples a source at `seconds` is: a loop repeats the
// made clip (shorter than the asset's duration); a one-shot runs off its end.
double cursorAt(double seconds, size_t length, bool loop, int rate) {
  const double at = seconds * rate;
  return loop && length ? std::fmod(at, static_cast<double>(length)) : at;
}

}  // namespace

SceneAudio::SceneAudio(bool muted) : muted_(muted) {
  if (muted) return;  // no device, so none of the sound system's complaints either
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
  want.callback = &SceneAudio::callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the device really takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    logLine(std::string("no sound: ") + SDL_GetError(), LogKind::Warning);
    return;
  }
  clips_ = std::make_unique<ClipBank>(clipsFolder(), rate_);
  SDL_PauseAudioDevice(device_, 0);
}

SceneAudio::~SceneAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SceneAudio::update(const Engine& engine) {
  if (!device_) return;
  struct Wanted {
    uint64_t source;
    const std::vector<float>* samples;
    double seconds;
    bool loop, paused, speech;
  };
  std::vector<Wanted> wanted;
  engine.forEachObject([&](GameObject& o) {
    for (const Ref<AudioSource>& r : o.GetComponents<AudioSource>()) {
      const AudioSource* s = r.tryGet();
      if (!s || s->state() == AudioSource::State::Stopped) continue;
      const AudioClip* clip = s->clip().tryGet();
      const std::vector<float>* samples = clip ? clips_->samples(clip->name) : nullptr;
      if (!samples) continue;
      wanted.push_back({keyOf(r.handle()), samples, s->time(), s->loop, !s->isPlaying(), isSpeech(clip->name)});
    }
  });
  const BusVehicle* bus = BusVehicle::current();
  const bool running = bus && bus->gameObject().activeInHierarchy() && bus->engineRunning();
  const float speed = bus ? bus->forwardSpeed() : 0.0f;

  SDL_LockAudioDevice(device_);
  for (Voice& v : voices_) v.leaving = true;
  for (const Wanted& w : wanted) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [&](const Voice& v) { return v.source == w.source && v.samples == w.samples; });
    const double at = cursorAt(w.seconds, w.samples->size(), w.loop, rate_);
    if (it == voices_.end()) {
      voices_.push_back({w.source, w.samples, at, w.loop, w.paused, w.loop ? kLoopGain : kOnceGain, 0, false, w.speech});
      continue;
    }
    it->leaving = false;
    it->loop = w.loop;
    it->paused = w.paused;
    double drift = std::abs(it->cursor - at);
    if (w.loop) drift = std::min(drift, static_cast<double>(w.samples->size()) - drift);
    if (drift > kResyncSeconds * rate_) it->cursor = at;
  }
  engine_.set(running, speed);
  SDL_UnlockAudioDevice(device_);
}

void SceneAudio::callback(void* self, Uint8* stream, int bytes) {
  static_cast<SceneAudio*>(self)->fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// Runs on SDL's audio thread, with the device locked.
void SceneAudio::fill(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  const float fadeStep = 1.0f / (kFadeSeconds * rate_);
  const bool speaking = std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) {
    return v.speech && !v.leaving && !v.paused && v.cursor < static_cast<double>(v.samples->size());
  });
  // One gain step for the whole buffer (about 20 ms): smooth enough at these rates.
  const float target = speaking ? kDuckedGain : 1.0f;
  const float rate = static_cast<float>(count) / (rate_ * (speaking ? kDuckSeconds : kUnduckSeconds));
  const float duckFrom = duck_;
  duck_ = duck_ < target ? std::min(target, duck_ + rate) : std::max(target, duck_ - rate);
  for (Voice& v : voices_) {
    const float duckStep = v.loop ? (duck_ - duckFrom) / static_cast<float>(count) : 0.0f;
    float duck = v.loop ? duckFrom : 1.0f;
    const std::vector<float>& pcm = *v.samples;
    const double length = static_cast<double>(pcm.size());
    for (int i = 0; i < count; ++i) {
      const bool sounding = !v.leaving && !v.paused;
      v.fade = std::clamp(v.fade + (sounding ? fadeStep : -fadeStep), 0.0f, 1.0f);
      if (v.fade <= 0 && !sounding) break;
      if (v.cursor >= length) {
        if (!v.loop || length == 0) break;
        v.cursor = std::fmod(v.cursor, length);
      }
      out[i] += pcm[static_cast<size_t>(v.cursor)] * v.gain * v.fade * duck;
      duck += duckStep;
      if (!v.paused) v.cursor += 1;
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.leaving && v.fade <= 0; });
  engine_.mix(out, count);
  for (int i = 0; i < count; ++i) out[i] = std::tanh(out[i]);  // soft limit where sounds pile up
}

}  // namespace bg::window
