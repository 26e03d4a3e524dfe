/*
 * Speaks a prompt by putting a numbered clip on one audio source and starting it. The named prompt
 * methods only pass a fixed index to Play, so the order of the clip list decides what is heard,
 * and Start must have fetched the source beforehand.
 */
#include "sound/coll_voices.h"

#include "platform/core/object.h"

namespace bg {

void CollVoices::Start() {
  if (!Inst.live()) Inst = refOf(*this);
  aud = gameObject().GetComponent<AudioSource>();
}

void CollVoices::Play(int index) {
  const AssetRef<AudioClip> prompt = cli[index];
  aud->setClip(prompt);
  aud->Play();
}

void CollVoices::LeftVoiceOver() { Play(0); }
void CollVoices::RightVoiceOver() { Play(1); }
void CollVoices::StraightVoiceOver() { Play(2); }
void CollVoices::LetsGoVoiceOver() { Play(3); }
void CollVoices::PickVoiceOver() { Play(4); }
void CollVoices::DropVoiceOver() { Play(5); }

// Pause keeps the playback position, which lets RResume go on from the same spot; Stop would
// rewind.
void CollVoices::stopp() { aud->Pause(); }

void CollVoices::RResume() { aud->Play(); }

void CollVoices::Reflect(TypeBuilder<CollVoices>& t) {
  t.staticField("Inst", &CollVoices::Inst)
      .field("aud", &CollVoices::aud)
      .field("cli", &CollVoices::cli)
      .command("LeftVoiceOver", &CollVoices::LeftVoiceOver)
      .command("RightVoiceOver", &CollVoices::RightVoiceOver)
      .command("StraightVoiceOver", &CollVoices::StraightVoiceOver)
      .command("LetsGoVoiceOver", &CollVoices::LetsGoVoiceOver)
      .command("PickVoiceOver", &CollVoices::PickVoiceOver)
      .command("DropVoiceOver", &CollVoices::DropVoiceOver)
      .command("stopp", &CollVoices::stopp)
      .command("RResume", &CollVoices::RResume);
}

}  // namespace bg
