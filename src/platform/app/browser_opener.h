#pragma once
// Handing a web address to the player's browser: the one step of opening a
// page that differs between platforms (the desktop's opener program, or a
// new tab of the browser the game runs in).
#include <string>

namespace bg {

// Opens `url`, already checked to be a web address, without waiting for it.
// Returns false with `error` set when it could not be handed over.
bool openInBrowser(const std::string& url, std::string& error);

}  // namespace bg
