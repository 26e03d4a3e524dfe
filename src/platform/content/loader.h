#pragma once
// Content loading: the build list, the asset list and scene files become the
// engine's scenes, assets and objects. See content/FORMAT.md for the files.
//
//   installContent(engine, "content");   // build.json + assets.json + settings.json
//   engine.loadSceneNow(0);              // creates the loader scene from its file
#include <filesystem>
#include <stdexcept>
#include <string>

namespace bg {

class Engine;

// Content that does not load. what() is "FILE: WHERE: REASON", where WHERE is a
// JSON pointer into the file (/objects/3/components/1/Levels/2) or, for a file
// that does not parse, "line L, column C". WHERE is left out for faults of the
// whole file (it cannot be read).
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string where, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& where() const { return where_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_, where_, reason_;
};

// Reads contentDir/build.json, contentDir/assets.json (optional) and
// contentDir/settings.json (optional; the application settings, defaults where
// it is missing), adds the assets to AssetLibrary::instance(), puts the
// settings on AppServices, sets the engine's build list and installs
// the scene creator, so e.LoadScene("Menu") and e.loadSceneNow(1) build the
// scene from its file. Scene names resolve only through the build list. Throws
// LoadError; the engine is left untouched when it does.
void installContent(Engine& e, const std::filesystem::path& contentDir);

// Creates the objects of one scene file in `e` (next to any objects already
// there). Prefab references resolve against contentDir. Nothing wakes until the
// engine's next lifecycle pass. Throws LoadError; the objects created so far
// are destroyed again first, so a failed load leaves the scene as it was.
void loadSceneFile(Engine& e, const std::filesystem::path& file, const std::filesystem::path& contentDir);

}  // namespace bg
