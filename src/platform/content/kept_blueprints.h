#pragma once
// Scene blueprints read once per process. Loading a scene again (a level
// restarted, the next level, the menu left and entered again) builds its
// objects from the blueprint read the first time, as long as the scene file
// and every prefab file it read are unchanged (parsed_files.h compares their
// text on every load); otherwise the blueprint is read anew.
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/content/blueprint.h"
#include "platform/content/scene_file.h"
#include "platform/content/source.h"

namespace bg::content {

// One scene file's blueprint with the files it points into.
struct SceneBlueprint {
  std::shared_ptr<const SourceFile> scene;
  PointerArena steps;
  std::deque<Node> nodes;
  std::unique_ptr<BlueprintReader> reader;  // holds the prefab files
  std::vector<Node*> roots;
};

// The blueprint of the scene `file`, prefabs resolved against contentDir.
// Throws LoadError as BlueprintReader::readScene does; a scene that fails is
// not kept. The blueprint stays valid while the returned pointer (or a copy,
// such as a deferred subtree's) is held.
std::shared_ptr<const SceneBlueprint> sceneBlueprint(const std::filesystem::path& file, const std::filesystem::path& contentDir);

}  // namespace bg::content
