/*
 * Copies a profile's values onto a bus object: first onto the bus's own profile, when it has a
 * different one, then onto its rigid body and vehicle. One table of member pointers drives both
 * copies of the handling values, so they cannot drift apart.
 */
#include "platform/vehicle/bus_profile.h"

#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg {

namespace {

// The handling a profile gives a bus: each field beside the BusVehicle's of the same name.
struct HandlingField {
  float BusProfile::*profile;
  float BusVehicle::*vehicle;
};
// A handling field without a row here reaches neither the bus's own profile nor its vehicle.
constexpr HandlingField kHandling[] = {{&BusProfile::engineForce, &BusVehicle::engineForce},
                                       {&BusProfile::topSpeedKmh, &BusVehicle::topSpeedKmh},
                                       {&BusProfile::brakeForce, &BusVehicle::brakeForce},
                                       {&BusProfile::wheelFriction, &BusVehicle::wheelFriction},
                                       {&BusProfile::steerLimit, &BusVehicle::steerLimit}};

}  // namespace

void BusProfile::ApplyTo(GameObject& bus) const {
  // Both components are fetched before anything is written, so a bus lacking either faults while
  // still unchanged.
  BusVehicle& vehicle = *bus.GetComponent<BusVehicle>();
  Rigidbody& body = *bus.GetComponent<Rigidbody>();
  // Skipped when the bus has no profile or when this profile is the bus's own.
  if (BusProfile* own = bus.GetComponent<BusProfile>().tryGet(); own && own != this) {
    own->title = title;
    own->build = build;
    own->mass = mass;
    for (const HandlingField& f : kHandling) own->*f.profile = this->*f.profile;
  }
  body.mass = mass;
  for (const HandlingField& f : kHandling) vehicle.*f.vehicle = this->*f.profile;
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
