#pragma once
// The background music of the challenge and stunt scenes: level tracks, the
// cut-scene music and the start countdown sound, all on one music source. The
// level controllers reach it through instance1234 and say which clip to play;
// it never picks a clip by itself. Music runs in real time.
#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class AudioManagerBG : public Component {
  BG_COMPONENT(AudioManagerBG)
 public:
  AssetRef<AudioClip> GamStart;   // level track of GamStar, looped
  AssetRef<AudioClip> GamStart1;  // level track of GamStar1, looped
  AssetRef<AudioClip> GamStart2;  // level track of GamStar2, looped
  AssetRef<AudioClip> GamStart3;  // level track of GamStar3, looped
  AssetRef<AudioClip> CutSceneMusic;  // played by PlayCut with the loop flag as it was
  AssetRef<AudioClip> CountDownSou;   // played once by PlayCount
  // The first instance that woke up and still exists.
  inline static Ref<AudioManagerBG> instance1234;

  // Records the first instance; takes the own audio source when none is set.
  void Awake() override;
  // Each sets its clip and the loop flag as named, then plays from the beginning.
  void GamStar();
  void GamStar1();
  void GamStar2();
  void GamStar3();
  void PlayCut();
  void PlayCount();
  // Silence and rewind whatever clip is on the source.
  void StopCount();
  void OnPause();
  // Plays the current clip from its beginning (OnPause rewound it).
  void OnResume();

  static void Reflect(TypeBuilder<AudioManagerBG>& t);

 private:
  void PlayLooped(const AssetRef<AudioClip>& track);
  Ref<AudioSource> audiosource;  // the music source
};

}  // namespace bg
