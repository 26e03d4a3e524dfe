/*
 * Adds the loader, menu, level-lock and advertising components to the shared registry in one call,
 * so that scenes can refer to these types.
 */
#include "frontend/ads.h"
#include "frontend/level_unlock.h"
#include "frontend/load.h"
#include "game_types.h"
#include "platform/content/registry.h"
#include "frontend/menu_manager.h"

namespace bg {

void registerFrontendTypes() {
  Registry& r = Registry::instance();
  r.add<Load>();
  r.add<MenuManager>();
  r.add<LevelUnlock>();
  r.add<LevelUnlock1>();
  r.add<LevelUnlock2>();
  r.add<CompAds>();
  r.add<GamePlayAds>();
  r.add<MainAdsScript>();
  r.add<StopingAds>();
}

}  // namespace bg
