/*
 * Adds the route level's controller, trigger handler and marker guidance to the one shared
 * component registry.
 */
#include "game_types.h"
#include "platform/content/registry.h"
#include "route/check_point_manager.h"
#include "route/game_manager.h"
#include "route/my_path_manager.h"

namespace bg {

void registerRouteTypes() {
  Registry& r = Registry::instance();
  r.add<GameManager>();
  r.add<CheckPointManager>();
  r.add<MyPathManager>();
}

}  // namespace bg
