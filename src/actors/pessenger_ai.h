#pragma once
// A passenger that walks straight to one target and vanishes half a second of
// game time after it arrives (the challenge-mode pick-ups and drop-offs).
#include "platform/anim/animator.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace bg {

class PessengerAi : public Component {
  BG_COMPONENT(PessengerAi)
 public:
  // The first instance that started and still exists.
  inline static Ref<PessengerAi> instance;
  float Distence = 0;  // arrival radius: arrived when the distance is at most this
  int32_t Speed = 0;  // world units per second of game time
  bool MoveToward = false;  // a walk is under way
  TransformRef MovToW;  // the walk's target

  // Records the first instance and fetches the figure's animator.
  void Start() override;
  // One step of the walk while it is under way.
  void Update() override;
  // Starts the walk and sets "Walking".
  void PessengerMoveMent();
  // Started on arrival: 0.5 s of game time later the figure is deactivated.
  Sequence Destination();

  static void Reflect(TypeBuilder<PessengerAi>& t);

 private:
  Ref<Animator> ani;
};

}  // namespace bg
