#pragma once
// The player's engine button in a level whose controller starts the engine
// itself: until that press the player's own presses would start the engine
// early, and the controller's press would then switch it off again, leaving a
// bus that will not move with nothing on screen saying why.
#include "platform/core/object.h"

namespace bg {

// Holds (`held`) or frees the dashboard button on `holder` for the player:
// a held button is not interactable, so a person's click, key or pad button
// does nothing. The controller frees it just before its own press.
void HoldEngineButton(const Ref<GameObject>& holder, bool held);

}  // namespace bg
