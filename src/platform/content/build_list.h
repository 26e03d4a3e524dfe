#pragma once
// The build list (build.json): the game's scenes in order, index 0 the loader
// and 1 the menu. {"scenes": [{"name": "Loader", "file": "scenes/loader.json"}, ...]}
#include <filesystem>
#include <vector>

#include "platform/content/source.h"
#include "platform/core/engine.h"

namespace bg::content {

// The entries, checked: names unique and non-empty, file paths relative to the
// content directory and inside it and, when `contentDir` is given, naming a
// regular file there (so a wrong entry is found at start, not when the scene
// is first loaded). Throws LoadError.
std::vector<SceneEntry> readBuildList(const SourceFile& file, const std::filesystem::path& contentDir = {});

}  // namespace bg::content
