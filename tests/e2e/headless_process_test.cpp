// The headless process itself: what it maps into memory while it plays.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e_support.h"

using namespace e2e;

namespace {

// Starts busgame with `args`, its standard output into a pipe (returned in
// `out`), its errors to /dev/null.
pid_t spawnPiped(const std::vector<std::string>& args, int& out) {
  std::vector<std::string> argvStrings{BUSGAME_EXE};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(fds[1], 1);
    ::dup2(null, 2);
    ::close(fds[0]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  out = fds[0];
  return pid;
}

}  // namespace

// A headless run needs none of the window's libraries, and must not pay for
// loading them: none of SDL, OpenGL, X11, Wayland, a sound server or a sound
// file library is mapped into a running `busgame run`.
TEST(E2EHeadlessProcess, MapsNoWindowGlOrSoundLibrary) {
  const Scratch s;
  int out = -1;
  // The campaign's trace is far more than a pipe holds, so the process waits
  // at a full pipe, mapped as it plays, until the pipe is read or closed.
  const pid_t pid =
      spawnPiped({"run", "--bot", "--quiet", "--trace", "-", "--data-dir", s.path("data").string()}, out);
  ASSERT_GT(pid, 0);
  std::FILE* trace = ::fdopen(out, "r");
  ASSERT_NE(trace, nullptr);
  char line[4096];
  ASSERT_NE(std::fgets(line, sizeof line, trace), nullptr) << "the run wrote no trace";
  const std::string maps = readFile("/proc/" + std::to_string(pid) + "/maps");
  // Closing the pipe ends the run at its next trace line, with its status.
  std::fclose(trace);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "wait status " << wstatus;

  // The maps are read while the process runs: Bullet, which it needs, is there.
  ASSERT_NE(maps.find("libBulletDynamics"), std::string::npos) << maps;
  for (const char* library : {"libSDL2", "libGL", "libOpenGL", "libEGL", "libX11", "libxcb", "libwayland", "libpulse",
                              "libasound", "libsndfile", "libFLAC", "libimgui", "libstb"})
    EXPECT_EQ(maps.find(std::string("/") + library), std::string::npos) << "a headless run maps " << library;
}
