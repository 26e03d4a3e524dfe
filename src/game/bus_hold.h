#pragma once
// Steps that every mode's stop, start and finish sequences share: holding a
// bus's body still or kinematic, putting it on a marker, switching an "Open"
// flag, listing a group's passengers. Every missing reference on the way (no
// bus, no body, no marker, no animator) is a content fault of the step, as in
// the sequences that use them.
#include "platform/core/engine.h"
#include "platform/core/list.h"
#include "platform/core/object.h"

namespace bg {

// Freezes the bus body's position on all three axes and its rotation.
void FreezeBus(const Ref<GameObject>& bus);
// Lifts the freeze.
void ReleaseBus(const Ref<GameObject>& bus);
// Switches the bus's body between kinematic (held) and physics-driven.
void SetBusKinematic(const Ref<GameObject>& bus, bool on);
// The active object tagged `tag` as a transform (not live when there is none).
TransformRef FindMarker(Engine& engine, const char* tag);
// Copies the marker's local position and local rotation angles onto the bus
// (local values: markers and the bus share one parent frame in the content).
void PutBusOn(const Ref<GameObject>& bus, const TransformRef& marker);
// Sets the animator flag "Open" on the animator of the object.
void SetOpen(const Ref<GameObject>& object, bool open);
// The group's children, in child order.
List<Ref<GameObject>> ChildrenOf(const Ref<GameObject>& group);

}  // namespace bg
