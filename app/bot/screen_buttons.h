#pragma once
// Finding a button on screen the way a player does: by what it does (the
// command function its click calls, and the word or number it passes) among
// the buttons shown under a panel.
#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace bg::bot {

// The first button under `panel` (the panel itself included) that a person
// can press now (shown, enabled, interactable) and whose click calls
// `function` with `argument` ("" for any argument); nullptr when none.
Button* shownButton(const GameObject& panel, const std::string& function, const std::string& argument = "");

// The same, also counting a button that is shown but not interactable (a
// locked level, a browse button during the camera glide).
Button* visibleButton(const GameObject& panel, const std::string& function, const std::string& argument = "");

}  // namespace bg::bot
