/*
 * A Player-tagged object entering the trigger starts a sequence that hands the rocks over to
 * physics in list order.
 */
#include "actors/rock_falling.h"

#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

namespace bg {

void RockFalling::OnTriggerEnter(GameObject& other) {
  if (other.tag() == "Player") startSequence(RocksFallen());
}

Sequence RockFalling::RocksFallen() {
  for (int i = 0; i < Rocks.Length(); ++i) {
    Rocks[i]->GetComponent<Rigidbody>()->setKinematic(false);
    // The wait follows the last rock too, so three rocks take 3 seconds.
    co_await Wait(1);
  }
  co_await NextFrame();
}

void RockFalling::Reflect(TypeBuilder<RockFalling>& t) {
  t.field("Rocks", &RockFalling::Rocks).command("RocksFallen", &RockFalling::RocksFallen);
}

}  // namespace bg
