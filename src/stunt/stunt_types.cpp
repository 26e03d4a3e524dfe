/*
 * Adds GameManager2 and CheckPointManager2 to the shared type registry, where types are found by
 * name.
 */
#include "game_types.h"
#include "platform/content/registry.h"
#include "stunt/check_point_manager2.h"
#include "stunt/game_manager2.h"

namespace bg {

void registerStuntTypes() {
  Registry& r = Registry::instance();
  r.add<GameManager2>();
  r.add<CheckPointManager2>();
}

}  // namespace bg
