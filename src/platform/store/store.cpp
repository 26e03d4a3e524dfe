#include "platform/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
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
  if (!prepareDirectory()) return;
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
        onDisk_ = std::move(text);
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

bool Store::prepareDirectory() {
  for (int attempt = 1;; ++attempt) {
    int err = options_.fault ? options_.fault(StoreOptions::Step::CheckDirectory) : 0;
    struct stat st {};
    if (err == 0 && ::stat(dir_.c_str(), &st) != 0) err = errno;
    if (err == 0) {
      if (S_ISDIR(st.st_mode)) return true;
      throw StoreError("the data directory " + dir_.string() + " is " + describeFileType(st.st_mode) +
                       ", not a directory; choose another data directory");
    }
    // Not there, or a part of its path is a file: nothing can be lost by
    // making it, and nothing is there if it cannot be made.
    if (err == ENOENT || err == ENOTDIR) {
      const int made = makeDirectory();
      if (made == 0) return true;
      if (made == EEXIST && attempt < options_.readAttempts) continue;  // made by someone meanwhile
      reportFailure("cannot create the data directory " + dir_.string() + ": " + std::strerror(made) +
                    "; progress is kept in memory until it can be saved");
      return false;
    }
    // The directory may well be there with the player's file in it: not being
    // able to look is a read error, never a reason to start afresh.
    if (attempt >= options_.readAttempts)
      throw StoreError("cannot check the data directory " + dir_.string() + ": " + std::strerror(err) +
                       "; the progress file is left as it is (fix the cause and start again)");
    std::this_thread::sleep_for(options_.retryDelay);
  }
}

std::string Store::tryLock(int& fdOut, bool& busy) {
  busy = false;
  const std::filesystem::path lock = dir_ / kLockName;
  const std::string where = "cannot lock the data directory " + dir_.string() + ": ";
  int err = options_.fault ? options_.fault(StoreOptions::Step::OpenLock) : 0;
  int fd = -1;
  if (err == 0) {
    fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // A read-only directory may still hold a lock file from an earlier run.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) err = errno;
  }
  if (err != 0) {
    if (err == ELOOP) return where + lock.string() + " is a symbolic link";
    if (err == EISDIR) return where + lock.string() + " is a directory";
    return where + "cannot open " + lock.string() + ": " + std::strerror(err);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::string what = ::fstat(fd, &st) == 0 ? describeFileType(st.st_mode) : std::strerror(errno);
    ::close(fd);
    return where + lock.string() + " is " + what + ", not a regular file";
  }
  err = options_.fault ? options_.fault(StoreOptions::Step::TakeLock) : 0;
  if (err == 0) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) err = errno;
  }
  if (err != 0) {
    ::close(fd);
    if (err == EWOULDBLOCK) {
      busy = true;
      return "the data directory " + dir_.string() +
             " is in use by another busgame process; close it or choose another data directory";
    }
    return where + "cannot lock " + lock.string() + ": " + std::strerror(err);
  }
  fdOut = fd;
  return {};
}

void Store::lockDirectory() {
  // Two processes writing one file lose each other's progress, so a
  // directory that cannot be locked is not used at all.
  for (int attempt = 1;; ++attempt) {
    bool busy = false;
    const std::string error = tryLock(lockFd_, busy);
    if (error.empty()) return;
    if (busy || attempt >= options_.readAttempts) throw StoreError(error + "; nothing was read or written");
    std::this_thread::sleep_for(options_.retryDelay);
  }
}

bool Store::keepLock() {
  if (!lost_.empty()) return false;
  const std::filesystem::path lock = dir_ / kLockName;
  struct stat held {}, now {};
  if (::fstat(lockFd_, &held) == 0 && ::lstat(lock.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
      held.st_ino == now.st_ino)
    return true;
  // The lock file was removed or replaced under us: another process may have
  // started on the directory meanwhile. Take the lock again, and write only
  // if the file is still what this store left there.
  int fd = -1;
  bool busy = false;
  std::string error = tryLock(fd, busy);
  if (error.empty()) {
    if (fileAsLeft()) {
      ::close(lockFd_);
      lockFd_ = fd;
      warn("the lock file " + lock.string() + " was removed while the game ran; took the lock again");
      return true;
    }
    ::close(fd);
    error = "progress file " + file_.string() + " was changed by another process while the lock file was gone";
  }
  lost_ = "progress is no longer saved: " + error + "; the file is not overwritten";
  return false;
}

bool Store::fileAsLeft() const {
  std::string text, readError;
  const ReadResult r = readWholeFile(file_, text, readError, kMaxProgressFileBytes);
  return onDisk_ ? r == ReadResult::Ok && text == *onDisk_ : r == ReadResult::Missing;
}

void Store::removeStaleTemporaries() {
  // Only under the lock: another process's temporary file may be in flight.
  if (lockFd_ < 0) return;
  // Temporary files are made beside the file a flush replaces, which is the
  // link's target when the progress file is a link.
  const std::filesystem::path target = replacementTarget(file_);
  for (const std::filesystem::path& file : {file_, target}) {
    const std::string prefix = file.filename().string() + kTemporarySuffix;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.compare(0, prefix.size(), prefix) == 0) ::unlink(it->path().c_str());
    }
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
  if (!lost_.empty()) return;
  if (lockFd_ < 0) {
    // The directory could not be made at start, so nothing was read or
    // locked: make it now, and write only where no file has appeared since.
    if (!prepareDirectoryQuietly()) return;
  } else if (!keepLock()) {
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
  std::string text = formatProgress(entries_, &skipped);
  for (const std::string& key : skipped)
    warn("progress key " + key + " is not valid UTF-8 and cannot be saved");
  // A file the next start would refuse as too large must not replace a good one.
  if (text.size() > kMaxProgressFileBytes) {
    reportFailure("cannot save progress: it would take " + std::to_string(text.size()) +
                  " bytes, more than the " + std::to_string(kMaxProgressFileBytes) +
                  " a progress file may hold; " + file_.string() + " keeps the last saved progress");
    return;
  }

  // A name of this process's own: two processes never share a temporary file.
  const std::filesystem::path target = replacementTarget(file_);
  std::filesystem::path temporary = target;
  temporary += std::string(kTemporarySuffix) + "-" + std::to_string(::getpid());
  std::string error;
  if (!replaceFileAtomically(target, temporary, text, error)) {
    reportFailure("cannot save progress: " + error + "; will retry");
    return;
  }
  onDisk_ = std::move(text);
  dirty_ = false;
  if (!lastFailure_.empty()) {
    warn("progress saved to " + file_.string() + " after the earlier failure");
    lastFailure_.clear();
  }
}

int Store::makeDirectory() {
  if (const int err = options_.fault ? options_.fault(StoreOptions::Step::MakeDirectory) : 0) return err;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  return ec.value();
}

bool Store::prepareDirectoryQuietly() {
  if (const int err = makeDirectory()) {
    reportFailure("cannot create the data directory " + dir_.string() + ": " + std::strerror(err) +
                  "; progress is kept in memory until it can be saved");
    return false;
  }
  int fd = -1;
  bool busy = false;
  const std::string error = tryLock(fd, busy);
  if (!error.empty()) {
    if (busy) lost_ = "progress is no longer saved: " + error;
    else reportFailure("cannot save progress: " + error);
    return false;
  }
  lockFd_ = fd;
  // Nothing was read at start, so the file must still be missing.
  if (!fileAsLeft()) {
    lost_ = "progress is no longer saved: a progress file appeared in " + dir_.string() +
            " while the game ran; it is not overwritten";
    return false;
  }
  return true;
}

void Store::reportFailure(const std::string& message) {
  if (message == lastFailure_) return;
  warn(message);
  lastFailure_ = message;
}

}  // namespace bg
