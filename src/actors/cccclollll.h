#pragma once
// The race opponent's finish sensor: an opponent bus that reaches the race
// finish volume loses the race for the player, through the challenge level
// controller's LevelFailed.
#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class CCCClollll : public Component {
  BG_COMPONENT(CCCClollll)
 public:
  // Its collider entered a volume: "FinishRace" fails the challenge level.
  void OnTriggerEnter(GameObject& other) override;

  static void Reflect(TypeBuilder<CCCClollll>& t);
};

}  // namespace bg
