#pragma once
// The mixing half of the game's sound, apart from the sound device: the
// sources playing now, each a voice with its own cursor into its clip, faded
// in and out to avoid clicks, and the rule that lets voice prompts through:
// while one speaks, the looping sources (the music and the radio) stand 10 dB
// lower, going down quickly and coming back slowly after it. One-shot sounds
// (prompts, the horn, the countdown) are never lowered.
#include <cstdint>
#include <string_view>
#include <vector>

namespace bg::window {

// How far the loops go down under a voice prompt, and how fast (the time a
// whole unit of gain would take): down within a word's first syllable, back
// up gently once the prompt has ended.
inline constexpr float kDuckDecibels = 10;
inline constexpr float kDuckSeconds = 0.06f, kUnduckSeconds = 0.4f;

// Whether a clip is a voice prompt, which the loops make room for (the clips
// whose names start with "Voice").
bool isVoicePrompt(std::string_view clip);

// The loops' gain after `samples` more samples at `rate` a second, moving from
// `gain` towards the ducked gain while `speaking` and towards 1 when not, at
// the rates above; never past its target.
float duckGain(float gain, bool speaking, int samples, int rate);

class VoiceMix {
 public:
  explicit VoiceMix(int rate) : rate_(rate) {}

  // A source that should sound now, as the game has it.
  struct Wanted {
    uint64_t source = 0;                         // the audio source's identity
    const std::vector<float>* samples = nullptr;  // its clip, at the mix's rate
    double seconds = 0;                           // its play position
    bool loop = false, paused = false, speech = false;
  };
  // Follows the sources that should sound now: a new one starts (fading in),
  // one no longer wanted fades out and goes, a held or changed one takes its
  // state, and a cursor that has drifted from its source's play position by
  // more than a frame's jitter (a seek, a restart) jumps to it.
  void follow(const std::vector<Wanted>& wanted);
  // Adds the next `count` samples of every voice into `out`.
  void mix(float* out, int count);
  // The loops' gain now: 1, or lower while a prompt speaks.
  float duck() const { return duck_; }

 private:
  struct Voice {
    uint64_t source = 0;
    const std::vector<float>* samples = nullptr;
    double cursor = 0;  // samples into the clip
    bool loop = false;
    bool paused = false;
    float gain = 1;
    float fade = 0;        // 0..1, ramps to avoid clicks
    bool leaving = false;  // its source stopped: fade out, then drop
    bool speech = false;
  };
  // A prompt that is sounding: neither held, nor gone, nor run off its end.
  static bool speaking(const Voice& v);

  int rate_;
  float duck_ = 1;
  std::vector<Voice> voices_;
};

}  // namespace bg::window
