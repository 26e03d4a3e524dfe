#pragma once
// The asset list (assets.json): materials and sprites with a colour, audio
// clips with a duration.
//   {"materials": [{"name": "BusRed", "color": [1, 0, 0, 1]}],
//    "clips":     [{"name": "LetsGo", "duration": 1.5}],
//    "sprites":   [{"name": "Star", "color": [1, 1, 0]}]}
#include <memory>
#include <vector>

#include "platform/content/source.h"
#include "platform/core/asset.h"

namespace bg::content {

// The assets the file describes, checked (names unique per kind). Throws LoadError.
std::vector<std::unique_ptr<Asset>> readAssetFile(const SourceFile& file);

}  // namespace bg::content
