#pragma once
// The parts of a vehicle that the window draws in a vehicle's own way, marked
// by content: the game never reads them, and a headless run ignores them. The
// vehicle of a body or a wheel group is its nearest ancestor with a
// BusVehicle, a BusProfile or a PathMover (or the "Traffic" tag); one marked
// outside a vehicle is drawn plainly. A cabin takes its parent's body colour.
#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

// The vehicle's body: a box drawn with lamps, bumpers and, on a bus, the
// build its BusProfile names; wheels are added below it when the vehicle has
// no VehicleWheels of its own.
class VehicleBody : public Component {
  BG_COMPONENT(VehicleBody)
 public:
  static void Reflect(TypeBuilder<VehicleBody>& t);
};

// The group of the vehicle's own wheels: each child is one wheel (a cylinder),
// turning with the vehicle's speed, the front ones steering.
class VehicleWheels : public Component {
  BG_COMPONENT(VehicleWheels)
 public:
  static void Reflect(TypeBuilder<VehicleWheels>& t);
};

// A car's glass cabin, drawn with a roof and pillars in its body's colour.
class VehicleCabin : public Component {
  BG_COMPONENT(VehicleCabin)
 public:
  static void Reflect(TypeBuilder<VehicleCabin>& t);
};

}  // namespace bg
