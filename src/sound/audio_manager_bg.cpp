/*
 * Plays one clip at a time by putting it on a single audio source, so a track, the cut-scene music
 * or the countdown replaces whatever was set before. Awake has to settle that source first, since
 * the other operations play and stop through it.
 */
#include "sound/audio_manager_bg.h"

#include "platform/core/object.h"

namespace bg {

void AudioManagerBG::Awake() {
  if (!instance1234.live()) instance1234 = refOf(*this);
  // A source already set in the field is kept; otherwise the one on this object is used.
  if (!audiosource.live()) audiosource = gameObject().GetComponent<AudioSource>();
}

void AudioManagerBG::PlayLooped(const AssetRef<AudioClip>& track) {
  audiosource->setClip(track);
  // Set for each track because PlayCount turns the flag off on the shared source; without this a
  // track after the countdown would play just once.
  audiosource->loop = true;
  audiosource->Play();
}

void AudioManagerBG::GamStar() { PlayLooped(GamStart); }
void AudioManagerBG::GamStar1() { PlayLooped(GamStart1); }
void AudioManagerBG::GamStar2() { PlayLooped(GamStart2); }
void AudioManagerBG::GamStar3() { PlayLooped(GamStart3); }

void AudioManagerBG::PlayCut() {
  // The loop flag carries over: the music repeats after a level track but plays once after the
  // countdown.
  audiosource->setClip(CutSceneMusic);
  audiosource->Play();
}

void AudioManagerBG::PlayCount() {
  audiosource->setClip(CountDownSou);
  audiosource->loop = false;
  audiosource->Play();
}

void AudioManagerBG::StopCount() { audiosource->Stop(); }
void AudioManagerBG::OnPause() { audiosource->Stop(); }
void AudioManagerBG::OnResume() { audiosource->Play(); }

void AudioManagerBG::Reflect(TypeBuilder<AudioManagerBG>& t) {
  t.field("GamStart", &AudioManagerBG::GamStart)
      .field("GamStart1", &AudioManagerBG::GamStart1)
      .field("GamStart2", &AudioManagerBG::GamStart2)
      .field("GamStart3", &AudioManagerBG::GamStart3)
      .field("CutSceneMusic", &AudioManagerBG::CutSceneMusic)
      .field("CountDownSou", &AudioManagerBG::CountDownSou)
      .staticField("instance1234", &AudioManagerBG::instance1234)
      .field("audiosource", &AudioManagerBG::audiosource)
      .command("GamStar", &AudioManagerBG::GamStar)
      .command("GamStar1", &AudioManagerBG::GamStar1)
      .command("GamStar2", &AudioManagerBG::GamStar2)
      .command("GamStar3", &AudioManagerBG::GamStar3)
      .command("PlayCut", &AudioManagerBG::PlayCut)
      .command("PlayCount", &AudioManagerBG::PlayCount)
      .command("StopCount", &AudioManagerBG::StopCount)
      .command("OnPause", &AudioManagerBG::OnPause)
      .command("OnResume", &AudioManagerBG::OnResume);
}

}  // namespace bg
