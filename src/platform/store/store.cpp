#include "platform/store/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/store_format.h"

namespace bg {
namespace {

const char* const kFileName = "progress.json";
const char* const kLockName = "progress.lock";
const char* const kTemporarySuffix = ".tmp";
const char* const kAsideSuffix = ".corrupt-";

// The file a flush must replace: a progress file that is a symbolic link is
// kept a link, and the file it points to is replaced instead.
std::filesystem::path replacementTarget(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return file;
  std::filesystem::path target = std::filesystem::weakly_canonical(file, ec);
  return ec || target.empty() ? file : target;
}

void warn(const std::string& line) { logLine(line, LogKind::Warning); }

}  // namespace

Store::Store(std::filesystem::path dir, StoreOptions options)
    : options_(std::move(options)), dir_(std::move(dir)), file_(dir_ / kFileName) {
  try {
    load();
  } catch (...) {
    if (lockFd_ >= 0) ::close(lockFd_);
    throw;
  }
}

Store::~Store() {
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);  // closing drops the lock
    }
  } unlock{lockFd_};
  try {
    FlushIfDirty();
  } catch (const std::exception& e) {
    // Only an allocation failure or a throwing log sink gets here; the quit
    // must go on, but not without a word.
    try {
      warn("progress could not be saved on quit: " + std::string(e.what()));
    } catch (...) {
    }
  } catch (...) {
  }
}

bool Store::HasKey(const std::string& key) const { return entries_.count(key) != 0; }

int32_t Store::GetInt(const std::string& key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? 0 : it->second;
}

void Store::SetInt(const std::string& key, int32_t value) {
  entries_[key] = value;
  dirty_ = true;
  if (onWrite) onWrite(key, value);
}

void Store::Save() { flush(); }

void Store::FlushIfDirty() {
  if (dirty_) flush();
}

void Store::load() {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    reportFailure("cannot create the data directory " + dir_.string() + ": " + ec.message() +
                  "; progress is kept in memory until it can be saved");
    return;
  }
  lockDirectory();
  removeStaleTemporaries();

  std::string text, reason;
  ReadResult result = ReadResult::Failed;
  for (int attempt = 1;; ++attempt) {
    reason.clear();
    result = options_.read ? options_.read(file_, text, reason)
                           : readWholeFile(file_, text, reason, kMaxProgressFileBytes);
    if (result != ReadResult::Failed || attempt >= options_.readAttempts) break;
    std::this_thread::sleep_for(options_.retryDelay);
  }
  switch (result) {
    case ReadResult::Missing:
      return;  // a fresh install
    case ReadResult::Failed:
      // The file may hold everything the player has: it is no sign of bad
      // contents, so it is neither moved nor replaced.
      throw StoreError("cannot read the progress file: " + reason +
                       "; it is left as it is (fix the cause and start again)");
    case ReadResult::NotRegular:
    case ReadResult::TooLarge:
      // Not a progress file: moving it aside keeps it whole.
      break;
    case ReadResult::Ok: {
      ParsedProgress parsed = parseProgress(text);
      if (parsed.error.empty()) {
        entries_ = std::move(parsed.entries);
        return;
      }
      reason = std::move(parsed.error);
      break;
    }
  }
  std::string moveError;
  if (!moveUnusableFileAside(reason, moveError)) {
    // Keep the file where it is and refuse to replace it until it can be
    // moved: every flush tries again.
    unusableFileInPlace_ = true;
    unusableReason_ = reason;
    reportFailure("progress file " + file_.string() + " is unusable (" + reason +
                  ") and could not be moved aside (" + moveError +
                  "); starting with empty progress, the file is left untouched");
  }
}

void Store::lockDirectory() {
  const std::filesystem::path lock = dir_ / kLockName;
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // A directory where no lock file can exist cannot be saved to either; the
  // flushes report that.
  if (fd < 0) return;
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK)
      throw StoreError("the data directory " + dir_.string() +
                       " is in use by another busgame process; close it or choose another data directory");
    return;  // a file system without locks: go on unlocked, as before locks existed
  }
  lockFd_ = fd;
}

void Store::removeStaleTemporaries() {
  // Only under the lock: another process's temporary file may be in flight.
  if (lockFd_ < 0) return;
  const std::string prefix = std::string(kFileName) + kTemporarySuffix;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) ::unlink(it->path().c_str());
  }
}

bool Store::moveUnusableFileAside(const std::string& reason, std::string& error) {
  std::filesystem::path movedTo;
  if (!moveAsideWithoutOverwrite(file_, kAsideSuffix, movedTo, error)) return false;
  warn("progress file " + file_.string() + " is unusable (" + reason + "); moved it to " +
       movedTo.string() + " and starting with empty progress");
  return true;
}

void Store::flush() {
  // Recreated here too, in case it could not be made at start or was removed.
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    reportFailure("cannot save progress: cannot create the data directory " + dir_.string() +
                  ": " + ec.message());
    return;
  }
  if (unusableFileInPlace_) {
    std::string error;
    std::error_code statError;
    const bool gone = std::filesystem::symlink_status(file_, statError).type() ==
                      std::filesystem::file_type::not_found;
    // Removed by someone meanwhile: there is nothing left to keep safe.
    if (!gone && !moveUnusableFileAside(unusableReason_, error)) {
      reportFailure("cannot save progress without replacing the unusable " + file_.string() +
                    ": " + error);
      return;
    }
    unusableFileInPlace_ = false;
  }

  std::vector<std::string> skipped;
  const std::string text = formatProgress(entries_, &skipped);
  for (const std::string& key : skipped)
    warn("progress key " + key + " is not valid UTF-8 and cannot be saved");

  // A name of this process's own: two processes never share a temporary file.
  const std::filesystem::path target = replacementTarget(file_);
  std::filesystem::path temporary = target;
  temporary += std::string(kTemporarySuffix) + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(++temporaryCount_);
  std::string error;
  if (!replaceFileAtomically(target, temporary, text, error)) {
    reportFailure("cannot save progress: " + error + "; will retry");
    return;
  }
  dirty_ = false;
  if (!lastFailure_.empty()) {
    warn("progress saved to " + file_.string() + " after the earlier failure");
    lastFailure_.clear();
  }
}

void Store::reportFailure(const std::string& message) {
  if (message == lastFailure_) return;
  warn(message);
  lastFailure_ = message;
}

}  // namespace bg
