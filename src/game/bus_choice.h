#pragma once
// The chosen bus's handling, applied by a level start beside its skin.
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/vehicle/bus_profile.h"

namespace bg {

// Applies entry `bus` of a level controller's bus list (`BusProfiles`, by bus
// number) to the player bus. A scene that lists no buses
// keeps the bus as it built it; a number outside a written list was refused
// when the scene loaded.
void ApplyChosenBus(const List<Ref<BusProfile>>& profiles, int bus, GameObject& busObject);

}  // namespace bg
