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
// Nothing the player has is ever thrown away: a file whose contents cannot be
// used is moved aside under a fresh name, a file that cannot be read at all
// (an I/O error, no permission) is left where it is and the store refuses to
// open, and a flush that fails keeps the values in memory and is retried by
// the next flush.
//
// One process at a time owns a data directory: the store holds a lock on
// "progress.lock" there while it is open.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/store/atomic_file.h"

namespace bg {

// The store cannot open: its data directory is in use by another process, or
// its file exists but cannot be read (and is left untouched). what() says
// which file and why, in one line for the player.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoreOptions {
  // The steps of opening a data directory that a test can make fail.
  enum class Step { CheckDirectory, MakeDirectory, OpenLock, TakeLock };
  // Returns an errno for the step to fail with as if its system call had, or
  // 0 to let it run. Empty in the game; tests put faults in here.
  std::function<int(Step)> fault;
  // Reads the progress file (readWholeFile when empty); tests put read errors in here.
  std::function<ReadResult(const std::filesystem::path& file, std::string& contents, std::string& error)> read;
  // A file that fails to read, a data directory that cannot be checked and a
  // lock that cannot be taken are tried this many times, `retryDelay` apart,
  // before the store gives up: a short shortage of descriptors or memory passes.
  int readAttempts = 3;
  std::chrono::milliseconds retryDelay{100};
};

// Progress files are a few hundred bytes; anything near this is not one.
inline constexpr std::size_t kMaxProgressFileBytes = 1 << 20;

class Store {
 public:
  // Opens the store kept in `dir`, creating the directory if it is missing,
  // and locks the directory for this process. A file that does not parse, is
  // not a JSON object whose values are all 32-bit signed integers (whole
  // numbers written as 5000.0 count), is larger than kMaxProgressFileBytes or
  // is no regular file is moved aside as "progress.json.corrupt-N" (the first
  // N not already taken), one warning line says why and where it went, and the
  // store starts empty. Temporary files left by a killed run are removed.
  // Throws StoreError when another process holds the directory, when the
  // directory cannot be checked or locked, or when the file keeps failing to
  // read; the file is then untouched. A directory that does not exist and
  // cannot be made holds nothing to lose: that is reported, progress is kept
  // in memory and every flush tries again.
  explicit Store(std::filesystem::path dir, StoreOptions options = {});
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
  // Why the last flush failed; empty after a good one.
  const std::string& LastFailure() const { return lastFailure_; }
  // Set when the store must not write again in this process: its lock was
  // removed and another process took the directory, or the file was changed
  // behind its back. The run must stop; the message says why. Flushes then
  // write nothing.
  const std::string& Lost() const { return lost_; }
  // All entries, sorted by key (for tools and tests).
  const std::map<std::string, int32_t>& Entries() const { return entries_; }
  // The full path of the progress file.
  const std::filesystem::path& File() const { return file_; }

  // Called after every SetInt with the key and the new value (the trace hooks in
  // here). May be empty.
  std::function<void(const std::string& key, int32_t value)> onWrite;

 private:
  // Whether the data directory is there (made if missing); false when it
  // cannot exist, so there is no file to protect.
  bool prepareDirectory();
  // Takes the lock, retrying short failures; throws StoreError.
  void lockDirectory();
  // Opens and locks progress.lock once: empty on success (fd set), else why;
  // `busy` says another process holds it.
  std::string tryLock(int& fd, bool& busy);
  // Before a write: the lock file still the one this store holds, or taken
  // again with the file unchanged. False (and lost_ set) otherwise.
  bool keepLock();
  // At a flush when the directory could not be made at start: makes and locks
  // it; false (reported) when it cannot or a file appeared there meanwhile.
  bool prepareDirectoryQuietly();
  // Under the lock: whether the progress file is what this store last read
  // or wrote there (still missing when it has neither). Both checks above
  // rest on it; they differ in what a change means.
  bool fileAsLeft() const;
  // mkdir -p of the data directory: 0, or the errno.
  int makeDirectory();
  void removeStaleTemporaries();
  void load();
  // Moves the unusable progress file aside; returns false (with `error` set)
  // when it could not be moved.
  bool moveUnusableFileAside(const std::string& reason, std::string& error);
  void flush();
  void reportFailure(const std::string& message);

  StoreOptions options_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
  int lockFd_ = -1;
  // What the progress file held when this store last read or wrote it
  // (nullopt: there was none), to notice another writer.
  std::optional<std::string> onDisk_;
  std::string lost_;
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
