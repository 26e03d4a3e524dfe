#pragma once
// The progress store: 32-bit integers under case-sensitive string keys, kept in
// one JSON file ("progress.json") in the player's data directory.
//
// Writes go to memory; the engine flushes at the end of every frame that wrote,
// the game forces a flush with Save(), and the destructor flushes on a normal
// quit. A flush replaces the file atomically (temporary file, fsync, rename,
// fsync of the directory), so a kill or power loss leaves the old or the new
// file, never a torn one.
//
// Nothing the player has is ever thrown away: a file that cannot be used is
// moved aside under a fresh name, and a flush that fails keeps the values in
// memory and is retried by the next flush. Both are reported as warnings.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace bg {

class Store {
 public:
  // Opens the store kept in `dir`, creating the directory if it is missing.
  // A file that cannot be read or parsed, or that is not a JSON object whose
  // values are all 32-bit signed integers, is moved aside as
  // "progress.json.corrupt-N" (the first N not already taken), one warning line
  // says why and where it went, and the store starts empty. Never throws for a
  // file-system problem; those are reported and retried on the next flush.
  explicit Store(std::filesystem::path dir);
  // Flushes if dirty. Never throws.
  ~Store();

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Whether the key has been written (in this run or an earlier one).
  bool HasKey(const std::string& key) const;
  // The value of the key; 0 when the key is missing.
  int32_t GetInt(const std::string& key) const;
  // Sets the value in memory, marks the store dirty and then calls onWrite.
  void SetInt(const std::string& key, int32_t value);

  // Writes the whole store to disk now, dirty or not. On failure a warning is
  // logged and the store stays dirty so the next flush tries again.
  void Save();
  // Writes the store to disk if anything changed since the last good flush.
  // Called by the engine at the end of every frame.
  void FlushIfDirty();

  // True while some write has not reached the disk yet.
  bool Dirty() const { return dirty_; }
  // All entries, sorted by key (for tools and tests).
  const std::map<std::string, int32_t>& Entries() const { return entries_; }
  // The full path of the progress file.
  const std::filesystem::path& File() const { return file_; }

  // Called after every SetInt with the key and the new value (the trace hooks in
  // here). May be empty.
  std::function<void(const std::string& key, int32_t value)> onWrite;

 private:
  void load();
  // Moves the unusable progress file aside; returns false (with `error` set)
  // when it could not be moved.
  bool moveUnusableFileAside(const std::string& reason, std::string& error);
  void flush();
  void reportFailure(const std::string& message);

  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::map<std::string, int32_t> entries_;
  bool dirty_ = false;
  // An unusable file that could not be moved aside yet: it must not be
  // replaced until it is, or the player's old data would be lost.
  bool unusableFileInPlace_ = false;
  std::string unusableReason_;
  // The last failure reported, so a problem that lasts (disk full) is reported
  // once rather than every frame; cleared by the next good flush.
  std::string lastFailure_;
};

// The player's data directory: $XDG_DATA_HOME/busgame when that is set to an
// absolute path, else $HOME/.local/share/busgame (the home directory comes from
// the password database when HOME is unset).
std::filesystem::path DefaultDataDir();

}  // namespace bg
