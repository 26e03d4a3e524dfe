// The web build's page opener: a new tab of the browser the game runs in.
#include "platform/app/browser_opener.h"

#include <emscripten.h>

namespace bg {

namespace {

// noopener: the page opened cannot reach back into the game's tab.
EM_JS(int, openTab, (const char* url), { return window.open(UTF8ToString(url), "_blank", "noopener") ? 1 : 0; });

}  // namespace

bool openInBrowser(const std::string& url, std::string& error) {
  // With noopener the browser hands back no window, so a refused pop-up and a
  // good one look alike: the address was handed over either way.
  openTab(url.c_str());
  (void)error;
  return true;
}

}  // namespace bg
