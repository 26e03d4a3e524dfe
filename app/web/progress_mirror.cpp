/*
 * Compares the progress file with the contents last handed to the page and passes the folder on
 * when they differ.
 */
#include "progress_mirror.h"

#include <emscripten.h>

#include "platform/store/atomic_file.h"
#include "platform/store/store.h"

namespace bg::web {

namespace {

// The page's Module.busgameSaveFolder (page/busgame-page.js) does the writing.
EM_JS(void, saveFolder, (const char* dir), {
  if (Module.busgameSaveFolder) Module.busgameSaveFolder(UTF8ToString(dir));
});

}  // namespace

namespace {

std::string contentsOf(const std::filesystem::path& file) {
  std::string text, error;
  return readWholeFile(file, text, error, kMaxProgressFileBytes) == ReadResult::Ok ? text : std::string();
}

}  // namespace

// last_ is read through dir_, which is declared first and so already holds the moved path.
ProgressMirror::ProgressMirror(std::filesystem::path dir)
    : dir_(std::move(dir)), last_(contentsOf(dir_ / "progress.json")) {}

void ProgressMirror::sync() {
  std::string now = contentsOf(dir_ / "progress.json");
  // A file that cannot be read gives "" and is skipped.
  if (now.empty() || now == last_) return;
  last_ = std::move(now);
  saveFolder(dir_.c_str());
}

}  // namespace bg::web
