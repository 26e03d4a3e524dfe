#include "window_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "run/headless_run.h"

namespace bg {

int handOverTo(const char* program, char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "busgame play: cannot find the folder of this program (/proc/self/exe: %s)\n",
                 ec.message().c_str());
    return kRunBadInput;
  }
  const std::filesystem::path target = self.parent_path() / program;
  // Nothing is pending on our streams yet, but a handover must not lose what is.
  std::fflush(nullptr);
  ::execv(target.c_str(), argv);
  const int error = errno;
  std::fprintf(stderr, "busgame play: cannot start the window front end %s: %s\n", target.c_str(),
               std::strerror(error));
  return kRunBadInput;
}

}  // namespace bg
