#pragma once
// The build list (build.json): the game's scenes in order, index 0 the loader
// and 1 the menu. {"scenes": [{"name": "Loader", "file": "scenes/loader.json"}, ...]}
#include <vector>

#include "platform/content/source.h"
#include "platform/core/engine.h"

namespace bg::content {

// The entries, checked: names unique and non-empty, file paths relative to the
// content directory and inside it. Throws LoadError.
std::vector<SceneEntry> readBuildList(const SourceFile& file);

}  // namespace bg::content
