#include "frontend/load.h"
#include "game_types.h"
#include "platform/content/registry.h"

namespace bg {

void registerFrontendTypes() { Registry::instance().add<Load>(); }

}  // namespace bg
