// Fuzzes the scene and prefab reader and the object builder behind it.
//
// An input is a scene file, optionally followed by a NUL byte and a prefab
// file that the scene can reach as "prefabs/fuzz.json"; the game's own
// prefabs are there too. Every input must either load or be refused with a
// LoadError; anything else (a crash, a sanitizer report, a leak, another
// exception) is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game_types.h"
#include "platform/content/loader.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;

// A content directory of our own: the game's prefabs by link, and the
// input's scene and prefab as files.
struct FuzzContent {
  fs::path dir;
  FuzzContent() {
    std::string pattern = (fs::temp_directory_path() / "busgame-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    fs::create_directories(dir / "prefabs");
    for (const auto& e : fs::directory_iterator(fs::path(BUSGAME_CONTENT_DIR) / "prefabs"))
      fs::create_symlink(e.path(), dir / "prefabs" / e.path().filename());
  }
  ~FuzzContent() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

FuzzContent& content() {
  static FuzzContent c;
  return c;
}

void writeFile(const fs::path& file, const char* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bg::registerGameTypes();
  bg::setLogSink([](std::string_view, bg::LogKind) {});
  // The game's assets, so that scenes can name them.
  bg::Engine e;
  bg::installContent(e, BUSGAME_CONTENT_DIR);
  content();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  size_t sceneSize = size;
  for (size_t i = 0; i < size; ++i)
    if (data[i] == 0) {
      sceneSize = i;
      break;
    }
  const fs::path& dir = content().dir;
  writeFile(dir / "scene.json", text, sceneSize);
  if (sceneSize < size)
    writeFile(dir / "prefabs" / "fuzz.json", text + sceneSize + 1, size - sceneSize - 1);
  else
    fs::remove(dir / "prefabs" / "fuzz.json");

  bg::Engine e;
  try {
    bg::loadSceneFile(e, dir / "scene.json", dir);
  } catch (const bg::LoadError&) {
  }
  return 0;
}
