#include "platform/vehicle/bus_profile.h"

#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg {

void BusProfile::ApplyTo(GameObject& bus) const {
  BusVehicle& vehicle = *bus.GetComponent<BusVehicle>();
  Rigidbody& body = *bus.GetComponent<Rigidbody>();
  if (BusProfile* own = bus.GetComponent<BusProfile>().tryGet(); own && own != this) {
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

void BusProfile::Reflect(TypeBuilder<BusProfile>& t) {
  t.onePerObject()
      .field("title", &BusProfile::title)
      .field("build", &BusProfile::build)
      .field("mass", &BusProfile::mass).between(1e-3, 1e7)  // as a Rigidbody's
      .field("engineForce", &BusProfile::engineForce).between(0, 1e8)
      .field("topSpeedKmh", &BusProfile::topSpeedKmh).above(0).atMost(1000)
      .field("brakeForce", &BusProfile::brakeForce).between(0, 1e8)
      .field("wheelFriction", &BusProfile::wheelFriction).between(0, 1e3)
      .field("steerLimit", &BusProfile::steerLimit).between(0, 90);
}

}  // namespace bg
