// Registers the camera image effects with the registry, so scenes can place them.
#include "effects/vintage.h"
#include "game_types.h"
#include "platform/content/registry.h"

namespace bg {

void registerEffectTypes() { Registry::instance().add<Vintage>(); }

}  // namespace bg
