/*
 * Runs the type registration functions in a fixed order, platform types first.
 */
#include "game_types.h"

#include "platform/content/types.h"

namespace bg {

void registerGameTypes() {
  static bool done = false;
  if (done) return;
  // Set before the calls, so a nested call returns at once.
  done = true;
  registerPlatformTypes();
  registerRouteTypes();
  registerChallengeTypes();
  registerActorTypes();
  registerSoundTypes();
  registerStuntTypes();
  registerFrontendTypes();
  registerEffectTypes();
}

}  // namespace bg
