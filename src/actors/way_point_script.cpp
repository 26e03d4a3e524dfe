#include "actors/way_point_script.h"

#include "actors/walk_steps.h"

namespace bg {

void WayPointScript::Start() {
  if (!_instance.live()) _instance = refOf(*this);
  ani = gameObject().GetComponent<Animator>();
}

void WayPointScript::Update() {
  if (MoveToward) WalkStep(true);
  if (MoveToward1) WalkStep(false);
}

void WayPointScript::WalkStep(bool boarding) {
  GameObject& self = gameObject();
  const int last = MovToW.Length() - 1;

  stepTowards(self, MovToW[Count]->position(), Speed);
  ani->SetBool("Upstair", false);
  ani->SetBool("Walking", true);

  // The boarding figure keeps its heading on the leg to waypoint 1, the
  // alighting one on the leg to the second-to-last waypoint.
  const int keepHeadingAt = boarding ? 1 : last - 1;
  if (Count != keepHeadingAt) self.LookAt(MovToW[Count]->position());

  if (distanceTo(self, MovToW[Count]->position()) <= Distence && Count < last) ++Count;

  // Measured again: when the waypoints lie closer together than the radius,
  // the advance above can land on the last one, and the walk ends this frame.
  if (distanceTo(self, MovToW[Count]->position()) <= Distence && Count == last) {
    ani->SetBool("Walking", false);
    ani->SetBool("Sitting", true);
    if (boarding) {
      self.LookAt(LookAtPoint->position());
      MoveToward = false;
    } else {
      MoveToward1 = false;
    }
  }
}

void WayPointScript::PessengerMoveMent() {
  MoveToward = true;
  ani->SetBool("Walking", true);
}

void WayPointScript::PessengerMoveMent1() { MoveToward1 = true; }

Sequence WayPointScript::Destination() {
  co_await Wait(0.5);
  co_await NextFrame();
}

void WayPointScript::Reflect(TypeBuilder<WayPointScript>& t) {
  t.staticField("_instance", &WayPointScript::_instance)
      .field("MovToW", &WayPointScript::MovToW)
      .field("LookAtPoint", &WayPointScript::LookAtPoint)
      .field("ani", &WayPointScript::ani)
      .field("Distence", &WayPointScript::Distence)
      .field("Speed", &WayPointScript::Speed)
      .field("Count", &WayPointScript::Count)
      .field("MoveToward", &WayPointScript::MoveToward)
      .field("MoveToward1", &WayPointScript::MoveToward1)
      .command("PessengerMoveMent", &WayPointScript::PessengerMoveMent)
      .command("PessengerMoveMent1", &WayPointScript::PessengerMoveMent1)
      .command("Destination", &WayPointScript::Destination);
}

}  // namespace bg
