#include "platform/store/atomic_file.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bg {
namespace {

std::string failure(const std::string& action, const std::filesystem::path& path, int err) {
  return "cannot " + action + " " + path.string() + ": " + std::strerror(err);
}

// Closes a descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and returns close()'s errno (0 when it worked): on some file
  // systems a write error only shows up here.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do fd = ::open(path, flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

bool writeAll(int fd, const std::string& data, int& err) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool writeTemporary(const std::filesystem::path& temporary, const std::string& contents,
                    std::string& error) {
  // A temporary file left by a killed run is removed and created afresh, so
  // whatever it is (a partial file, a link) nothing else gets written through it.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    error = failure("remove stale", temporary, errno);
    return false;
  }
  Descriptor fd(openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (fd.get() < 0) {
    error = failure("create", temporary, errno);
    return false;
  }
  int err = 0;
  if (!writeAll(fd.get(), contents, err)) {
    error = failure("write", temporary, err);
    return false;
  }
  if (::fsync(fd.get()) != 0) {
    error = failure("sync", temporary, errno);
    return false;
  }
  if ((err = fd.close()) != 0) {
    error = failure("close", temporary, err);
    return false;
  }
  return true;
}

bool syncDirectory(const std::filesystem::path& dir, std::string& error) {
  Descriptor fd(openRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) {
    error = failure("sync directory", dir, errno);
    return false;
  }
  return true;
}

std::filesystem::path directoryOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::string describeFileType(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR:
    case S_IFBLK: return "a device";
    case S_IFSOCK: return "a socket";
    default: return "not a regular file";
  }
}

ReadResult readWholeFile(const std::filesystem::path& file, std::string& contents,
                         std::string& error, std::size_t maxBytes) {
  contents.clear();
  // Non-blocking, so that a FIFO put where a file belongs cannot hang the
  // start; it is refused below before anything is read from it.
  Descriptor fd(openRetrying(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = failure("open", file, errno);
    return ReadResult::Failed;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = failure("inspect", file, errno);
    return ReadResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    error = file.string() + " is " + describeFileType(st.st_mode) + ", not a regular file";
    return ReadResult::NotRegular;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    return ReadResult::TooLarge;
  }
  try {
    contents.reserve(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    error = failure("read", file, ENOMEM);
    return ReadResult::Failed;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) return ReadResult::Ok;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = failure("read", file, errno);
      contents.clear();
      return ReadResult::Failed;
    }
    // The file may grow while it is read.
    if (contents.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
      contents.clear();
      return ReadResult::TooLarge;
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
}

bool replaceFileAtomically(const std::filesystem::path& file,
                           const std::filesystem::path& temporary,
                           const std::string& contents, std::string& error) {
  if (!writeTemporary(temporary, contents, error)) {
    ::unlink(temporary.c_str());
    return false;
  }
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    error = failure("rename " + temporary.string() + " to", file, errno);
    ::unlink(temporary.c_str());
    return false;
  }
  // Without this the rename itself may not survive a power loss.
  return syncDirectory(directoryOf(file), error);
}

bool moveAsideWithoutOverwrite(const std::filesystem::path& file, const std::string& suffix,
                               std::filesystem::path& movedTo, std::string& error) {
  // The bound only stops a directory flooded with old copies from looping
  // forever; a player never gets near it.
  constexpr int kMaxCopies = 100000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    std::filesystem::path target = file;
    target += suffix + std::to_string(n);
    // RENAME_NOREPLACE makes "not taken" and "renamed" one step.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
      movedTo = target;
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno == EINVAL || errno == ENOSYS) {
      // A file system without RENAME_NOREPLACE: test, then rename. Only this
      // process writes here, so nothing can take the name in between.
      struct stat st;
      if (::lstat(target.c_str(), &st) == 0) continue;
      if (errno != ENOENT) {
        error = failure("inspect", target, errno);
        return false;
      }
      if (::rename(file.c_str(), target.c_str()) == 0) {
        movedTo = target;
        return true;
      }
    }
    error = failure("move aside", file, errno);
    return false;
  }
  error = "cannot move aside " + file.string() + ": names up to " + suffix +
          std::to_string(kMaxCopies) + " are all taken";
  return false;
}

}  // namespace bg
