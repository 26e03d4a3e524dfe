#pragma once
// The voice prompts of a route level: six clips played through the audio source
// on the component's own object. Callers reach it through Inst; it never
// decides by itself when to speak. Prompts share the one source, so a new
// prompt cuts off the one still playing.
#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"

namespace bg {

class CollVoices : public Component {
  BG_COMPONENT(CollVoices)
 public:
  // The first instance that started and still exists.
  inline static Ref<CollVoices> Inst;

 private:
  Ref<AudioSource> aud;  // the voice source on the own object, fetched at start

 public:
  // The prompts by fixed index: left, right, straight, let's go, pick, drop.
  List<AssetRef<AudioClip>> cli;

  // Records the first instance and fetches the voice source from its own object.
  void Start() override;
  void LeftVoiceOver();      // prompt 0
  void RightVoiceOver();     // prompt 1
  void StraightVoiceOver();  // prompt 2
  void LetsGoVoiceOver();    // prompt 3, after every engine start by the toggle
  void PickVoiceOver();      // prompt 4
  void DropVoiceOver();      // prompt 5
  // Halts the current prompt where it is.
  void stopp();
  // Plays the current clip: continues a halted prompt, otherwise starts it over.
  void RResume();

  static void Reflect(TypeBuilder<CollVoices>& t);

 private:
  // Sets the voice source's clip to prompt `index` and plays it from its beginning.
  void Play(int index);
};

}  // namespace bg
