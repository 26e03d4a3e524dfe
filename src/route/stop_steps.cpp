/*
 * Forwards each bus-holding step to the shared helpers with the controller's ActiveBus, read anew
 * at every call.
 */
#include "route/stop_steps.h"

#include "route/game_manager.h"

namespace bg {

GameManager& RouteController() { return *GameManager::Instance; }

void BusFreeze(GameManager& gm) { FreezeBus(gm.ActiveBus); }

void BusRelease(GameManager& gm) { ReleaseBus(gm.ActiveBus); }

void BusKinematic(GameManager& gm, bool on) { SetBusKinematic(gm.ActiveBus, on); }

}  // namespace bg
