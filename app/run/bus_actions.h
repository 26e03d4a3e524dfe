#pragma once
// The script actions that work the bus: the engine button, the held inputs,
// and moving the bus at rest into a trigger volume or onto a marker. Each
// returns "" when it did its work, or a warning that says why it did nothing
// (or, for the engine, what it did instead).
#include <string>

#include "platform/core/engine.h"

namespace bg {

// Presses the start-engine dashboard button (the Button whose click runs the
// bus's ToggleEngine) as a person would. Without such a button the engine is
// toggled directly, with a warning.
std::string pressEngineButton(Engine& engine);

std::string driveBus(float throttle, float brake, float steer, float handbrake = 0);

// The bus (the active object tagged "Player") at rest at the centre of the
// nearest active trigger volume tagged `tag`, facing `heading` degrees about
// world up off the volume's forward direction (positive turns to its right).
// The physics body is moved with it, so the next fixed step reports the entry
// as it would for a bus driven in.
std::string enterVolume(Engine& engine, const std::string& tag, float heading);

// The bus at rest on the world pose of the first active object tagged `tag`.
std::string placeBus(Engine& engine, const std::string& tag);

}  // namespace bg
