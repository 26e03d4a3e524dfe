/*
 * Copies one set of bus figures onto a bus object, which must have both a BusVehicle and a
 * Rigidbody. The mass goes to the body and the drive figures to the vehicle. A BusSpec already on
 * the bus is overwritten too, so it agrees with what the bus now drives with.
 */
#include "platform/vehicle/bus_spec.h"

#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg {

void BusSpec::ApplyTo(GameObject& bus) const {
  BusVehicle& vehicle = *bus.GetComponent<BusVehicle>();
  Rigidbody& body = *bus.GetComponent<Rigidbody>();
  // A bus without its own spec is fine, and a spec applied to its own bus has nothing to copy to
  // itself.
  if (BusSpec* own = bus.GetComponent<BusSpec>().tryGet(); own && own != this) {
    own->title = title;
    own->build = build;
    own->mass = mass;
    own->engineForce = engineForce;
    own->topSpeedKmh = topSpeedKmh;
    own->brakeForce = brakeForce;
    own->wheelFriction = wheelFriction;
    own->steerLimit = steerLimit;
  }
  body.mass = mass;
  vehicle.engineForce = engineForce;
  vehicle.topSpeedKmh = topSpeedKmh;
  vehicle.brakeForce = brakeForce;
  vehicle.wheelFriction = wheelFriction;
  vehicle.steerLimit = steerLimit;
}

void BusSpec::Reflect(TypeBuilder<BusSpec>& t) {
  // The five drive figures keep the same ranges as the BusVehicle fields they are copied into.
  t.onePerObject()
      .field("title", &BusSpec::title)
      .field("build", &BusSpec::build)
      .field("mass", &BusSpec::mass).between(1e-3, 1e7)  // as a Rigidbody's
      .field("engineForce", &BusSpec::engineForce).between(0, 1e8)
      .field("topSpeedKmh", &BusSpec::topSpeedKmh).above(0).atMost(1000)
      .field("brakeForce", &BusSpec::brakeForce).between(0, 1e8)
      .field("wheelFriction", &BusSpec::wheelFriction).between(0, 1e3)
      .field("steerLimit", &BusSpec::steerLimit).between(0, 90);
}

}  // namespace bg
