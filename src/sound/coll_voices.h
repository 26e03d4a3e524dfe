#pragma once
// Declared by the lead so that the route code can call it; the sound developer
// implements it (and may extend it).
//
// The voice prompts of a route level: six clips played through the audio source
// on the component's own object.
#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"

namespace bg {

class CollVoices : public Component {
  BG_COMPONENT(CollVoices)
 public:
  inline static Ref<CollVoices> Inst;
  List<AssetRef<AudioClip>> cli;

  void Start() override;
  void LeftVoiceOver();
  void RightVoiceOver();
  void StraightVoiceOver();
  void LetsGoVoiceOver();
  void PickVoiceOver();
  void DropVoiceOver();
  void stopp();
  void RResume();

  static void Reflect(TypeBuilder<CollVoices>& t);

 private:
  void Play(int index);
  Ref<AudioSource> aud;
};

}  // namespace bg
