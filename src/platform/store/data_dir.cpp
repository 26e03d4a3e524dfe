// Where the player's data lives, following the XDG base directory rules.
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/store/store.h"

namespace bg {

std::filesystem::path DefaultDataDir() {
  // The XDG rules say a relative value is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "busgame";

  std::filesystem::path home;
  const char* env = std::getenv("HOME");
  if (env && *env) {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    home = pw->pw_dir;
  } else {
    home = ".";  // no home at all: keep the data next to where the game runs
  }
  return home / ".local" / "share" / "busgame";
}

}  // namespace bg
