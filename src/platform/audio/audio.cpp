#include "platform/audio/audio.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace bg {

void AudioSource::setClip(AssetRef<AudioClip> c) {
  // Even the same clip rewinds: a prompt that was halted and is then asked for
  // again must start over, not continue.
  clip_ = c;
  state_ = State::Stopped;
  position_ = 0;
}

void AudioSource::Play() {
  if (!clip_.live()) return;  // nothing to play
  if (state_ != State::Paused) position_ = 0;
  state_ = State::Playing;
  trace("play");
}

void AudioSource::Pause() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  trace("pause");
}

void AudioSource::Stop() {
  position_ = 0;
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  trace("stop");
}

void AudioSource::Update() {
  if (state_ != State::Playing) return;
  // Sound runs on the real clock, so a paused game (time scale 0) still hears it.
  position_ += engine().time().unscaledDeltaTime;
  const float length = clip_.live() ? clip_->duration : 0.0f;
  if (position_ < length) return;
  if (loop && length > 0) {
    position_ = std::fmod(position_, length);
  } else {
    // Running out is not an operation: the source just reads stopped.
    state_ = State::Stopped;
    position_ = 0;
  }
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::trace(const char* op) {
  if (auto* t = engine().tracer())
    t->emit("audio", {{"obj", gameObject().path()}, {"op", op}, {"clip", clip_.name()}});
}

// Content sets "clip" directly: loading neither stops the source nor traces.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip_).field("loop", &AudioSource::loop).field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace bg
