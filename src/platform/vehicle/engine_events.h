#pragma once
// The vehicle reports engine starts and stops to the game through these
// callbacks, which the game installs once at start-up, so that the vehicle
// code includes no game header.
#include <functional>

namespace bg {

struct EngineEvents {
  // The dashboard toggle found the engine stopped and started it.
  std::function<void()> startedByToggle;
  // The engine was started through the vehicle's direct start call (not the toggle).
  std::function<void()> startedDirectly;
  // The engine was stopped, by the toggle or for the vehicle's own reasons.
  std::function<void()> stopped;

  static EngineEvents& instance();
};

}  // namespace bg
