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

void ProgressMirror::sync() {
  std::string now, error;
  if (readWholeFile(dir_ / "progress.json", now, error, kMaxProgressFileBytes) != ReadResult::Ok) return;
  if (seen_ && now == last_) return;
  // The file the page loaded at start is already saved.
  const bool first = !seen_;
  seen_ = true;
  last_ = std::move(now);
  if (!first) saveFolder(dir_.c_str());
}

}  // namespace bg::web
