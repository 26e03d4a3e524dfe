#pragma once
// The browser keeps the progress store's folder in memory; this copies it to
// the page's IndexedDB whenever the store has written a new file, so saved
// progress outlives the tab. The page copies it back before the game starts.
#include <filesystem>
#include <string>

namespace bg::web {

class ProgressMirror {
 public:
  explicit ProgressMirror(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // Called after each frame: when the progress file differs from the one last
  // handed over, hands every file of the folder to the page, which writes them
  // in one IndexedDB transaction (all of them or none, as a rename on disk).
  void sync();

 private:
  std::filesystem::path dir_;
  std::string last_;
  bool seen_ = false;
};

}  // namespace bg::web
