/*
 * Puts MenuManager in the shared type registry through one function.
 */
#include "game_types.h"
#include "platform/content/registry.h"
#include "progress/menu_manager.h"

namespace bg {

void registerProgressTypes() { Registry::instance().add<MenuManager>(); }

}  // namespace bg
