#pragma once
// One bus of a bus list as content describes it: its name, the build the
// window draws, and its handling. A level start applies the chosen bus's
// profile to the drivable bus together with its skin; the showroom's bus
// objects carry the same profiles, so what the player is shown is what the
// player drives.
#include <string>

#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class BusProfile : public Component {
  BG_COMPONENT(BusProfile)
 public:
  std::string title;         // the name the showroom shows
  std::string build = "city";  // the body the window draws ("city", "articulated", "coach", ...)
  float mass = 10000;         // kg
  float engineForce = 14000;  // N
  float topSpeedKmh = 55;
  float brakeForce = 50000;   // N
  float wheelFriction = 1.2f; // grip of the tyres
  float steerLimit = 32;      // degrees

  // Copies this profile onto `bus`: its own BusProfile (when it carries one, so the
  // window draws the chosen build), its BusVehicle's handling and its
  // Rigidbody's mass (a body already in the world takes it at the next step).
  // A bus without a BusVehicle or a Rigidbody is a content fault.
  void ApplyTo(GameObject& bus) const;

  static void Reflect(TypeBuilder<BusProfile>& t);
};

}  // namespace bg
