#pragma once
// The shared bus-holding steps (game/bus_hold.h) bound to the route level
// controller's held bus.
#include "game/bus_hold.h"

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

}  // namespace bg
