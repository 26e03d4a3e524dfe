#pragma once
// Audio clips and sources as plain state: a source holds a clip, a loop flag
// and a state (stopped, playing, paused) with a play position in real time.
// Sound runs in real time: the time scale does not pause it.
#include <string>

#include "platform/content/registry.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace bg {

struct AudioClip : Asset {
  static constexpr std::string_view Kind = "AudioClip";
  std::string_view kind() const override { return Kind; }
  float duration = 1;  // seconds
  // What the window shows while the clip plays (a radio station's name), or empty.
  std::string text;
};

class AudioSource : public Component {
  BG_COMPONENT(AudioSource)
 public:
  enum class State { Stopped, Playing, Paused };
  bool loop = false;
  bool playOnAwake = false;

  AssetRef<AudioClip> clip() const { return clip_; }
  // Setting the clip (even the one it has) stops and rewinds the source without
  // a trace line; the next Play starts the clip from its beginning.
  void setClip(AssetRef<AudioClip> c);
  // Paused: continues where it halted. Otherwise starts the clip from its
  // beginning (also when it is playing). Traces "audio" op "play". Without a
  // clip there is nothing to play: no change, no trace.
  void Play();
  // Halts where it is (playing only). Traces "audio" op "pause".
  void Pause();
  // Silences and rewinds. Traces "audio" op "stop" when it was not stopped.
  void Stop();
  State state() const { return state_; }
  bool isPlaying() const { return state_ == State::Playing; }
  float time() const { return position_; }  // play position, s
  static void Reflect(TypeBuilder<AudioSource>& t);

  // Advances the play position by real time; a clip that is not looped stops at
  // its end (rewound, no trace line: running out is not an operation).
  void Update() override;
  void Awake() override;  // plays when playOnAwake is set

 private:
  void trace(const char* op);
  AssetRef<AudioClip> clip_;
  State state_ = State::Stopped;
  float position_ = 0;
};

}  // namespace bg
