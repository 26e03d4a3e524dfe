#pragma once
// A falling-rock trap: when the player bus enters its trigger volume, its rocks
// are let go one per second of game time and fall under physics.
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/sequence.h"

namespace bg {

class RockFalling : public Component {
  BG_COMPONENT(RockFalling)
 public:
  List<Ref<GameObject>> Rocks;  // in release order; each held kinematic until released

  // The player bus entering the volume starts another RocksFallen.
  void OnTriggerEnter(GameObject& other) override;
  // Releases rock i at i seconds of game time, then waits one more frame.
  Sequence RocksFallen();

  static void Reflect(TypeBuilder<RockFalling>& t);
};

}  // namespace bg
