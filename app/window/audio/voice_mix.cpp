#include "voice_mix.h"

#include <algorithm>
#include <cmath>

namespace bg::window {

namespace {

// A source drifts from the mix's cursor by the frame's jitter; more than this
// is a seek or a restart, and the cursor jumps to the source.
constexpr double kResyncSeconds = 0.12;
constexpr float kFadeSeconds = 0.01f;
// Looping sources are music and the radio, under the prompts and the horn.
constexpr float kLoopGain = 0.45f, kOnceGain = 0.9f;

// Where in the clip's samples a source at `seconds` is: a loop repeats the
// made clip (shorter than the asset's duration); a one-shot runs off its end.
double cursorAt(double seconds, size_t length, bool loop, int rate) {
  const double at = seconds * rate;
  return loop && length ? std::fmod(at, static_cast<double>(length)) : at;
}

}  // namespace

bool isVoicePrompt(std::string_view clip) { return clip.starts_with("Voice"); }

float duckGain(float gain, bool speaking, int samples, int rate) {
  static const float ducked = std::pow(10.0f, -kDuckDecibels / 20);
  const float target = speaking ? ducked : 1.0f;
  const float step = static_cast<float>(samples) / (static_cast<float>(rate) * (speaking ? kDuckSeconds : kUnduckSeconds));
  return gain < target ? std::min(target, gain + step) : std::max(target, gain - step);
}

bool VoiceMix::speaking(const Voice& v) {
  return v.speech && !v.leaving && !v.paused && v.cursor < static_cast<double>(v.samples->size());
}

void VoiceMix::follow(const std::vector<Wanted>& wanted) {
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
}

void VoiceMix::mix(float* out, int count) {
  const float fadeStep = 1.0f / (kFadeSeconds * static_cast<float>(rate_));
  // One gain step for the whole buffer (about 20 ms), spread over its samples.
  const float duckFrom = duck_;
  duck_ = duckGain(duck_, std::any_of(voices_.begin(), voices_.end(), speaking), count, rate_);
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
}

}  // namespace bg::window
