/*
 * Opening, closing and the frame hook share one static slot, empty while no store is open.
 */
#include "platform/store/progress_store.h"

namespace bg {

namespace {
std::unique_ptr<Store>& slot() {
  static std::unique_ptr<Store> s;
  return s;
}
}  // namespace

Store& openProgressStore(const std::filesystem::path& dir) {
  // Goes first to release its directory lock; reopening the same directory would otherwise throw
  // as busy.
  slot().reset();  // the old one flushes in its destructor
  slot() = std::make_unique<Store>(dir);
  return *slot();
}

Store& progressStore() {
  if (!slot()) openProgressStore(DefaultDataDir());
  return *slot();
}

void closeProgressStore() { slot().reset(); }

void StoreFlusher::endFrame() {
  if (slot()) slot()->FlushIfDirty();
}

}  // namespace bg
