#pragma once
// What makes one bus look its own: its build (the body the showroom sells,
// from its BusProfile) and its lamps (brakes, reversing, indicators), read from
// the game each frame.
#include <string>
#include <vector>

#include "model.h"

namespace bg::window {

struct BusLamps {
  bool braking = false;    // brake pedal or handbrake
  bool reversing = false;  // reverse selected and rolling backwards or about to
  int indicator = 0;       // -1 left, 1 right, 0 none (a turn prompt is playing)
  bool blinkOn = false;    // the indicator's half of its blink
};

// The lamps of the vehicle `root` now; a vehicle that is not the player bus
// shows only its tail lamps.
BusLamps lampsOf(const GameObject& root, const ModelContext& ctx);

// The build `root` is drawn as ("city" when it names none).
std::string buildOf(const GameObject& root);

// Where a vehicle's own wheels are, in its frame: the lowest wheel centre,
// the rearmost and frontmost axles and the wheel size (or a bus's defaults).
struct WheelPlan {
  float y = 0, rearZ = -2.8f, frontZ = 3.2f, diameter = 1, width = 0.35f;
};

// The parts of a build round a body box (`centre` and `size` in the bus's
// frame, `color` its paint): decks, bonnets, bellows, pods, stripes and any
// extra axle, its wheels turned by `turn` radians.
void addBuild(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, Color color,
              const std::string& build, const WheelPlan& wheels, float turn);

}  // namespace bg::window
