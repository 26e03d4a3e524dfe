// Registers the level actors with the registry, so scenes can create them and
// scripts can read their fields and call their operations.
#include "actors/ai.h"
#include "actors/cccclollll.h"
#include "actors/pessenger_ai.h"
#include "actors/rock_falling.h"
#include "actors/way_point_script.h"
#include "game_types.h"
#include "platform/content/registry.h"

namespace bg {

void registerActorTypes() {
  Registry::instance().add<WayPointScript>();
  Registry::instance().add<PessengerAi>();
  Registry::instance().add<AI>();
  Registry::instance().add<RockFalling>();
  Registry::instance().add<CCCClollll>();
}

}  // namespace bg
