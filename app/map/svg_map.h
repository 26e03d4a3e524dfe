#pragma once
// Draws a level from above as an SVG picture. The picture's units are metres:
// a point at world (x, z) is drawn at (x, -z), so north (+z) is up. Every shape
// carries class, data-obj (its scene path) and data-tag attributes, so tools
// and tests can find what is where.
//
// Layers, bottom to top: the level's renderers in their material colours
// ("scenery", roads among them as "road"), mover paths ("mover"), trigger
// volumes coloured by tag ("volume"), other solid colliders ("solid"), hazards
// ("hazard"), route markers with
// their order ("marker"), stop markers ("stop"), the start marker ("start"),
// then, from a trace, the driven path ("driven"), rests ("rest") and events
// ("event"); a legend of the volume tags last.
#include <string>

#include "level_layout.h"
#include "trace_path.h"

namespace bg::map {

// `path` may be null (no trace given).
std::string drawMap(const LevelLayout& level, const DrivenPath* path);

// The fill colour of a trigger volume with this tag ("#rrggbb"): fixed for the
// game's tags, derived from the name for others.
std::string volumeColour(const std::string& tag);

}  // namespace bg::map
