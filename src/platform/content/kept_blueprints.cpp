#include "platform/content/kept_blueprints.h"

#include <map>
#include <string>
#include <utility>

#include "platform/content/loader.h"
#include "platform/content/parsed_files.h"

namespace bg::content {

namespace {

using Key = std::pair<std::string, std::string>;  // scene file, content directory

// Never destroyed: like the parsed documents, blueprints may be in use while
// statics go away at exit.
std::map<Key, std::shared_ptr<SceneBlueprint>>& keptBlueprints() {
  static auto* kept = new std::map<Key, std::shared_ptr<SceneBlueprint>>;
  return *kept;
}

// True when every prefab the blueprint read still parses to the document it
// was read from. A prefab that no longer reads is a change: reading the scene
// anew then reports it where the scene names it.
bool prefabsUnchanged(const SceneBlueprint& b, const std::filesystem::path& contentDir) {
  try {
    for (const auto& [rel, file] : b.reader->prefabs())
      if (parsedFile(contentDir / rel, rel) != file) return false;
  } catch (const LoadError&) {
    return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const SceneBlueprint> sceneBlueprint(const std::filesystem::path& file, const std::filesystem::path& contentDir) {
  std::shared_ptr<const SourceFile> scene = parsedFile(file, displayName(file, contentDir));
  Key key{file.lexically_normal().string(), contentDir.lexically_normal().string()};
  auto& kept = keptBlueprints();
  if (auto it = kept.find(key); it != kept.end()) {
    if (it->second->scene == scene && prefabsUnchanged(*it->second, contentDir)) return it->second;
    kept.erase(it);
  }
  auto b = std::make_shared<SceneBlueprint>();
  b->scene = std::move(scene);
  b->reader = std::make_unique<BlueprintReader>(contentDir, b->steps, b->nodes);
  b->roots = b->reader->readScene(*b->scene);
  return kept[std::move(key)] = std::move(b);
}

}  // namespace bg::content
