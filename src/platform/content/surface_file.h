#pragma once
// The surface table file (surfaces.json), optional:
//   {"surfaces": [{"name": "asphalt", "grip": 1, "rollingResistance": 0}, ...]}
// The first entry is the default ground. Without the file the built-in table
// (asphalt only) holds.
#include <vector>

#include "platform/content/source.h"
#include "platform/physics/surfaces.h"

namespace bg::content {

// The kinds the file gives, in its order. Throws LoadError, at its place, for
// a file that is not that shape, a repeated or empty name, a grip outside
// (0, 100] or a rolling resistance outside [0, 10].
std::vector<physics::Surface> readSurfaceFile(const SourceFile& file);

}  // namespace bg::content
