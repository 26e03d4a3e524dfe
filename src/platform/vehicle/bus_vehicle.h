#pragma once
// Interface fixed by the lead: the game, the runner and the bot code against
// these declarations. The vehicle implementer fills in the rest and may extend it.
//
// The drivable bus: a raycast vehicle on the object's rigid body.
#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class BusVehicle : public Component {
  BG_COMPONENT(BusVehicle)
 public:
  // The player-control object: inputs act only while it is active in the hierarchy.
  Ref<GameObject> controls;

  // Held driving inputs, each from -1 to 1 (brake and handbrake from 0 to 1).
  void setInputs(float throttle, float brake, float steer, float handbrake = 0);

  bool engineRunning() const { return engineRunning_; }
  // The dashboard button: starts a stopped engine (startedByToggle) or stops a
  // running one (stopped).
  void ToggleEngine();
  // Direct start (startedDirectly); does nothing when already running.
  void StartEngine();
  // Stops a running engine (stopped).
  void StopEngine();

  // Speed along the bus's forward direction, m/s (negative when reversing).
  float forwardSpeed() const;

  // The bus of the running scene: the first live BusVehicle, or nullptr.
  static BusVehicle* current();

  static void Reflect(TypeBuilder<BusVehicle>& t);

 private:
  bool engineRunning_ = false;
};

}  // namespace bg
