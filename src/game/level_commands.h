#pragma once
// The command words every level controller's scene buttons share.
#include <string>

#include "platform/core/object.h"

namespace bg {

// Runs `word` when it is one of "Restart" (the active scene again), "Menu"
// (the loader, build index 0), "Pause" (shows `pausedPanel`, time scale 0),
// "Resume" (hides it, time scale 1) or "Next" (writes 1 under `nextKey`, then
// the loader), compared exactly and in that order. Returns whether it was one
// of them; a mode tests its own words after these.
bool RunLevelCommand(const std::string& word, const Ref<GameObject>& pausedPanel, const char* nextKey);

}  // namespace bg
