// Registers the challenge components with the registry, so scenes can create
// them and buttons and scripts can reach their fields and operations.
#include "challenge/check_point_manager1.h"
#include "challenge/game_manager1.h"
#include "game_types.h"
#include "platform/content/registry.h"

namespace bg {

void registerChallengeTypes() {
  Registry& r = Registry::instance();
  r.add<GameManager1>();
  r.add<CheckPointManager1>();
}

}  // namespace bg
