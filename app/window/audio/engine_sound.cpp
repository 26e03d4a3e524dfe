#include "engine_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bg::window {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr float kIdleHz = 38, kTopHz = 110;   // idle, and at about 55 km/h
constexpr float kTopSpeed = 15.3f;            // m/s
constexpr float kIdleLevel = 0.07f, kTopLevel = 0.13f;
constexpr float kStartSeconds = 0.35f, kStopSeconds = 0.6f;
constexpr float kPitchGlideSeconds = 0.25f;  // the note slides, as revs do

}  // namespace

float EngineSound::pitchAt(float speed) {
  const float x = std::clamp(std::abs(speed) / kTopSpeed, 0.0f, 1.2f);
  return kIdleHz + (kTopHz - kIdleHz) * std::sqrt(x);
}

void EngineSound::mix(float* out, int count) {
  const float x = std::clamp(speed_ / kTopSpeed, 0.0f, 1.0f);
  const float targetLevel = running_ ? kIdleLevel + (kTopLevel - kIdleLevel) * x : 0.0f;
  const float targetPitch = pitchAt(speed_);
  if (pitch_ == 0) pitch_ = targetPitch;
  const float levelStep = 1.0f / ((running_ ? kStartSeconds : kStopSeconds) * rate_) * kTopLevel;
  const float glide = 1.0f / (kPitchGlideSeconds * rate_);
  for (int i = 0; i < count; ++i) {
    level_ += std::clamp(targetLevel - level_, -levelStep, levelStep);
    if (level_ <= 0) continue;
    // While the engine dies away its note sinks with it.
    const float want = running_ ? targetPitch : kIdleHz * 0.6f;
    pitch_ += (want - pitch_) * glide;
    phase_ = std::fmod(phase_ + kTwoPi * pitch_ / rate_, kTwoPi);
    wobble_ = std::fmod(wobble_ + kTwoPi * pitch_ * 0.5 / rate_, kTwoPi);
    // A pulse-like wave (the firing strokes) with a half-rate wobble, and some
    // filtered noise for the rumble.
    const double p = phase_;
    double v = std::sin(p) + 0.6 * std::sin(2 * p) + 0.35 * std::sin(3 * p) + 0.2 * std::sin(5 * p);
    v *= 0.8 + 0.2 * std::sin(wobble_);
    noise_ = noise_ * 1664525u + 1013904223u;
    const float white = static_cast<float>(noise_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    lowpass_ += (white - lowpass_) * 0.05f;
    out[i] += level_ * (0.45f * static_cast<float>(v) + 1.5f * lowpass_);
  }
}

}  // namespace bg::window
