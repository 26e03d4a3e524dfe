#include "platform/app/browser_opener.h"

#include "platform/app/process_launch.h"

namespace bg {

// The desktop's opener (xdg-open), as one argument with no shell in between.
bool openInBrowser(const std::string& url, std::string& error) { return spawnDetached("xdg-open", {url}, error) >= 0; }

}  // namespace bg
