/*
 * Walks a figure to one target, one step per Update while MoveToward is set. PessengerMoveMent
 * sets the flag; on arrival Update clears it and starts Destination. Start must run before either,
 * since both use the animator it fetches.
 */
#include "actors/pessenger_ai.h"

#include "actors/walk_steps.h"
#include "platform/core/object.h"

namespace bg {

void PessengerAi::Start() {
  if (!instance.live()) instance = refOf(*this);
  ani = gameObject().GetComponent<Animator>();
}

void PessengerAi::Update() {
  if (!MoveToward) return;
  GameObject& self = gameObject();
  stepTowards(self, MovToW->position(), Speed);
  ani->SetBool("Walking", true);
  self.LookAt(MovToW->position());
  // Measured after the step, which can land exactly on the target, so even a radius of 0 ends the
  // walk.
  if (distanceTo(self, MovToW->position()) <= Distence) {
    ani->SetBool("Walking", false);
    startSequence(Destination());
    // Cleared so that Destination starts once per walk, not every frame.
    MoveToward = false;
  }
}

void PessengerAi::PessengerMoveMent() {
  MoveToward = true;
  ani->SetBool("Walking", true);
}

Sequence PessengerAi::Destination() {
  co_await Wait(0.5);
  gameObject().SetActive(false);
  co_await NextFrame();
}

void PessengerAi::Reflect(TypeBuilder<PessengerAi>& t) {
  t.staticField("instance", &PessengerAi::instance)
      .field("Distence", &PessengerAi::Distence)
      .field("Speed", &PessengerAi::Speed)
      .field("MoveToward", &PessengerAi::MoveToward)
      .field("MovToW", &PessengerAi::MovToW)
      .field("ani", &PessengerAi::ani)
      .command("PessengerMoveMent", &PessengerAi::PessengerMoveMent)
      .command("Destination", &PessengerAi::Destination);
}

}  // namespace bg
