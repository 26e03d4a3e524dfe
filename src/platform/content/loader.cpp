/*
 * Turns a content directory into engine state and scene files into objects. installContent reads
 * the lists into locals, hands them over once all have been read, and leaves a scene creator with
 * the engine. That creator later calls loadSceneFile, which fetches the blueprint and lets
 * SceneBuilder make the objects.
 */
#include "platform/content/loader.h"

#include <deque>

#include "platform/content/asset_file.h"
#include "platform/content/build_list.h"
#include "platform/content/kept_blueprints.h"
#include "platform/content/scene_builder.h"
#include "platform/content/settings_file.h"
#include "platform/content/surface_file.h"
#include "platform/core/engine.h"

namespace bg {

using namespace content;

void loadSceneFile(Engine& e, const std::filesystem::path& file, const std::filesystem::path& contentDir) {
  // Held for the whole load, because the roots are pointers into the blueprint's own nodes.
  const std::shared_ptr<const SceneBlueprint> blueprint = sceneBlueprint(file, contentDir);
  SceneBuilder builder(e, blueprint);
  try {
    builder.create(blueprint->roots, blueprint->nodes.size());
    builder.resolve();
    builder.checkSelections();
  } catch (...) {
    builder.undo();  // no half scene stays behind
    throw;
  }
}

void installContent(Engine& e, const std::filesystem::path& contentDir) {
  namespace fs = std::filesystem;
  // Made absolute because the scene creator uses it later, when the working directory may have
  // changed.
  const fs::path dir = fs::absolute(contentDir).lexically_normal();

  SourceFile build;
  build.name = "build.json";
  // No existence test here, unlike the files below: the build list is required.
  readJsonFile(dir / "build.json", build);
  std::vector<SceneEntry> scenes = readBuildList(build, dir);

  // Everything is read and checked before anything is installed.
  std::vector<std::unique_ptr<Asset>> assets;
  // With an error code, exists() does not throw filesystem_error, which callers expecting
  // LoadError would miss.
  std::error_code ec;
  if (fs::exists(dir / "assets.json", ec)) {
    SourceFile list;
    list.name = "assets.json";
    readJsonFile(dir / "assets.json", list);
    assets = readAssetFile(list);
  }
  AppSettings settings;
  if (fs::exists(dir / "settings.json", ec)) {
    SourceFile file;
    file.name = "settings.json";
    readJsonFile(dir / "settings.json", file);
    settings = readSettingsFile(file);
  }

  // Without surfaces.json this stays empty and is still set below, replacing the table's earlier
  // content.
  std::vector<physics::Surface> surfaces;
  if (fs::exists(dir / "surfaces.json", ec)) {
    SourceFile file;
    file.name = "surfaces.json";
    readJsonFile(dir / "surfaces.json", file);
    surfaces = readSurfaceFile(file);
  }

  for (auto& a : assets) AssetLibrary::instance().add(std::move(a));
  physics::SurfaceTable::instance().set(std::move(surfaces));
  AppServices::instance().settings = settings;
  e.setBuildList(std::move(scenes));
  // dir is captured by value, as the creator outlives this call.
  e.setSceneCreator([dir](Engine& engine, const SceneEntry& entry) {
    // The build list may have been set by other code: check its path here too.
    std::string why;
    const fs::path rel = contentRelativePath(entry.file, why);
    if (rel.empty()) throw LoadError("build list", "scene \"" + entry.name + "\"", why);
    loadSceneFile(engine, dir / rel, dir);
  });
}

}  // namespace bg
