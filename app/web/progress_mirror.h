#pragma once
// The browser keeps the progress store's folder in memory; this copies it to
// the page's IndexedDB whenever the store has written a new file, so saved
// progress outlives the tab. The page copies it back before the game starts.
#include <filesystem>
#include <string>

namespace bg::web {

class ProgressMirror {
 public:
  // Takes the progress file as the page put it in `dir` (or its absence):
  // that one is saved already.
  explicit ProgressMirror(std::filesystem::path dir);
  // Called after each frame: when the progress file differs from the one last
  // handed over, hands every file of the folder to the page, which writes them
  // in one IndexedDB transaction (all of them or none, as a rename on disk).
  void sync();

 private:
  std::filesystem::path dir_;
  std::string last_;  // the file's contents last saved ("" for none)
};

}  // namespace bg::web
