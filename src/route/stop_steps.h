#pragma once
// Steps the stop sequences and the trigger handler share: holding the bus's
// body, switching an "Open" flag, listing a group's passengers. Every missing
// reference on the way is a content fault, as in the steps that use them.
#include "platform/core/list.h"
#include "platform/core/object.h"

namespace bg {

class GameManager;

// The route level controller the sequences act on (a fault when none is live).
GameManager& RouteController();

// Freezes the held bus's position on all three axes and its rotation.
void BusFreeze(GameManager& gm);
// Lifts the freeze.
void BusRelease(GameManager& gm);
// Switches the held bus's body between kinematic and physics-driven.
void BusKinematic(GameManager& gm, bool on);
// Sets the animator flag "Open" on the animator of the object.
void SetOpen(const Ref<GameObject>& object, bool open);
// The group's children, in child order.
List<Ref<GameObject>> ChildrenOf(const Ref<GameObject>& group);

}  // namespace bg
