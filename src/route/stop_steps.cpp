#include "route/stop_steps.h"

#include "platform/anim/animator.h"
#include "platform/physics/rigidbody.h"
#include "route/game_manager.h"

namespace bg {

GameManager& RouteController() { return *GameManager::Instance; }

void BusFreeze(GameManager& gm) {
  auto body = gm.ActiveBus->GetComponent<Rigidbody>();
  body->setConstraints(kFreezePosition);
  body->setFreezeRotation(true);
}

void BusRelease(GameManager& gm) {
  auto body = gm.ActiveBus->GetComponent<Rigidbody>();
  body->setConstraints(kConstraintsNone);
  body->setFreezeRotation(false);
}

void BusKinematic(GameManager& gm, bool on) { gm.ActiveBus->GetComponent<Rigidbody>()->setKinematic(on); }

void SetOpen(const Ref<GameObject>& object, bool open) { object->GetComponent<Animator>()->SetBool("Open", open); }

List<Ref<GameObject>> ChildrenOf(const Ref<GameObject>& group) {
  List<Ref<GameObject>> out;
  for (int i = 0; i < group->childCount(); ++i) out.push_back(group->GetChild(i));
  return out;
}

}  // namespace bg
