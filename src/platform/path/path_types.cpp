/*
 * Adds PathMover to the registry once registerPathTypes() is called.
 */
#include "platform/content/types.h"
#include "platform/path/path_mover.h"

namespace bg {

void registerPathTypes() { Registry::instance().add<PathMover>(); }

}  // namespace bg
