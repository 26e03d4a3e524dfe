#pragma once
// A bus on a big flat road, built as content would build it: a 10 t body with
// a box collider whose centre sits above the centre of mass, the vehicle
// component, and a player-control object. The ground may name its surface, or
// be a part of a collider of parts that names it.
#include "../physics/physics_scene.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg::testing {

class BusScene : public PhysicsScene {
 public:
  GameObject& controls = object("BusController", Vec3(0));
  GameObject& busObject = object("Bus", Vec3(0, 1.2f, 0));
  Rigidbody& rb = busObject.addComponent<Rigidbody>();
  BusVehicle& bus = busObject.addComponent<BusVehicle>();

  // `groundAsPart`: the ground is the one part of a collider of parts that
  // names no surface itself; the part names `groundSurface`.
  explicit BusScene(const std::string& groundSurface = "", bool groundAsPart = false) {
    GameObject& g = object("Ground", Vec3(0, -0.5f, 0));
    Collider& ground = collider(g, Collider::Shape::Box, Vec3(3000, 1, 3000), false);
    if (groundAsPart) {
      ground.partCenters = {Vec3(0)};
      ground.partSizes = {ground.size};
      ground.partSurfaces = {groundSurface};
    } else {
      ground.surface = groundSurface;
    }
    busObject.setTag("Player");
    rb.mass = 10000;
    Collider& body = collider(busObject, Collider::Shape::Box, Vec3(2.5f, 3, 12), false);
    body.center = Vec3(0, 0.9f, 0);
    bus.controls = controls.ref();
    step(100);  // settle on the suspension
  }
  float kmh() const { return bus.forwardSpeed() * 3.6f; }
  // Drives with the given inputs for `seconds`.
  void drive(float throttle, float brake, float steer, float seconds) {
    bus.setInputs(throttle, brake, steer);
    step(int(seconds / kStep + 0.5));
  }
};

}  // namespace bg::testing
