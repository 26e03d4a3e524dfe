/*
 * Registers the engine's component types on the first call; later calls return at once.
 */
#include "platform/content/types.h"

namespace bg {

void registerPlatformTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  registerUiTypes();
  registerAudioTypes();
  registerAnimTypes();
  registerPhysicsTypes();
  registerVehicleTypes();
  registerPathTypes();
}

}  // namespace bg
