#pragma once
// A traffic vehicle driving along its path under the path mover on its own
// object. When the player bus touches it, it stops, one of the level's
// passenger-reaction objects shows for 2 s, and it drives on 4 s of game time
// after the contact ends.
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace bg {

class AI : public Component {
  BG_COMPONENT(AI)
 public:
  // The player bus touching the vehicle starts a contact sequence.
  void OnCollisionEnter(GameObject& other) override;
  // The player bus leaving it starts a release sequence.
  void OnCollisionExit(GameObject& other) override;

  static void Reflect(TypeBuilder<AI>& t);

 private:
  // Shows one reaction object at random for 2 s and stops the vehicle. Each
  // run hides the object it chose itself, whatever later contacts showed.
  Sequence ShowReaction();
  // Drives on 4 s of game time after the contact ended.
  Sequence DriveOnLater();

  int32_t maxDamage = 1;  // kept for the scene's values; nothing reads it
};

}  // namespace bg
