/*
 * Carries the scene's sound state over to the audio thread. Once a frame update() gathers the
 * sources that are not stopped and have samples, and hands them to the mixers along with the bus's
 * engine state, under the device lock. SDL calls callback() on its own thread, and fill() there
 * sums both mixers into one mono buffer. The voices hold pointers into the clip bank, so the bank
 * has to outlive the last callback.
 */
#include "scene_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg::window {

namespace {

// The slot fills the high half and the generation the low half, so slot 3 with generation 2 gives
// 0x300000002, and a change in either makes a different source to the mixer.
uint64_t keyOf(const Handle& h) { return (static_cast<uint64_t>(h.slot) << 32) | h.generation; }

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
  // SDL opens a device paused; starting it last means no callback runs while the clips are still
  // loading.
  SDL_PauseAudioDevice(device_, 0);
}

SceneAudio::~SceneAudio() {
  // Closing the device ends the callbacks, so it comes before the members they use are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SceneAudio::update(const Engine& engine) {
  // Without a device clips_ was never created, so this return also guards its use below.
  if (!device_) return;
  std::vector<VoiceMix::Wanted> wanted;
  engine.forEachObject([&](GameObject& o) {
    for (const Ref<AudioSource>& r : o.GetComponents<AudioSource>()) {
      const AudioSource* s = r.tryGet();
      if (!s || s->state() == AudioSource::State::Stopped) continue;
      const AudioClip* clip = s->clip().tryGet();
      const std::vector<float>* samples = clip ? clips_->samples(clip->name) : nullptr;
      if (!samples) continue;
      wanted.push_back({keyOf(r.handle()), samples, s->time(), s->loop, !s->isPlaying(), isVoicePrompt(clip->name)});
    }
  });
  const BusVehicle* bus = BusVehicle::current();
  const bool running = bus && bus->gameObject().activeInHierarchy() && bus->engineRunning();
  const float speed = bus ? bus->forwardSpeed() : 0.0f;

  // The scene walk is done by now, so the audio thread is held up only while the results are
  // handed over.
  SDL_LockAudioDevice(device_);
  voices_.follow(wanted);
  engine_.set(running, speed);
  SDL_UnlockAudioDevice(device_);
}

void SceneAudio::callback(void* self, Uint8* stream, int bytes) {
  static_cast<SceneAudio*>(self)->fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// Runs on SDL's audio thread, with the device locked.
void SceneAudio::fill(float* out, int count) {
  // Both mixers add to what is in the buffer, and SDL does not clear it beforehand.
  std::fill(out, out + count, 0.0f);
  voices_.mix(out, count);
  engine_.mix(out, count);
  for (int i = 0; i < count; ++i) out[i] = std::tanh(out[i]);  // soft limit where sounds pile up
}

}  // namespace bg::window
