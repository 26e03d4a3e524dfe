#pragma once
// The process's one progress store, reached by the game through
// progressStore(), and the frame hook that flushes it at the end of every
// frame that wrote.
#include <filesystem>
#include <memory>

#include "platform/core/engine.h"
#include "platform/store/store.h"

namespace bg {

// Opens the store in `dir` (replacing an open one, which is flushed first).
Store& openProgressStore(const std::filesystem::path& dir);
// The open store; opens the player's default data directory on first use.
Store& progressStore();
// Flushes and closes the store (normal quit).
void closeProgressStore();

// Flushes the store at the end of every frame that wrote.
class StoreFlusher : public System {
 public:
  void endFrame() override;
};

}  // namespace bg
