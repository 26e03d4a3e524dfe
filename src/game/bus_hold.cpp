/*
 * Small steps on a bus or scene object that keep no state: each looks up the component it needs on
 * every call, so a sequence can call them after any wait.
 */
#include "game/bus_hold.h"

#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"

namespace bg {

void FreezeBus(const Ref<GameObject>& bus) {
  auto body = bus->GetComponent<Rigidbody>();
  body->setConstraints(kFreezePosition);
  body->setFreezeRotation(true);
}

void ReleaseBus(const Ref<GameObject>& bus) {
  auto body = bus->GetComponent<Rigidbody>();
  // Clears every position constraint, including any set before FreezeBus ran.
  body->setConstraints(kConstraintsNone);
  body->setFreezeRotation(false);
}

void SetBusKinematic(const Ref<GameObject>& bus, bool on) { bus->GetComponent<Rigidbody>()->setKinematic(on); }

TransformRef FindMarker(Engine& engine, const char* tag) { return TransformRef(engine.FindWithTag(tag)); }

void PutBusOn(const Ref<GameObject>& bus, const TransformRef& marker) {
  bus->setLocalPosition(marker->localPosition());
  bus->setLocalEulerAngles(marker->localEulerAngles());
}

void SetOpen(const Ref<GameObject>& object, bool open) { object->GetComponent<Animator>()->SetBool("Open", open); }

List<Ref<GameObject>> ChildrenOf(const Ref<GameObject>& group) {
  List<Ref<GameObject>> out;
  // The references go into a separate list, so children added or removed later do not change what
  // the caller walks through.
  for (int i = 0; i < group->childCount(); ++i) out.push_back(group->GetChild(i));
  return out;
}

}  // namespace bg
