/*
 * Adds the vehicle component types to the shared Registry in one call: the bus, its profile, the
 * camera and the three part markers.
 */
#include "platform/content/types.h"
#include "platform/vehicle/bus_profile.h"
#include "platform/vehicle/bus_vehicle.h"
#include "platform/vehicle/driving_camera.h"
#include "platform/vehicle/vehicle_parts.h"

namespace bg {

void registerVehicleTypes() {
  Registry::instance().add<BusVehicle>();
  Registry::instance().add<BusProfile>();
  Registry::instance().add<DrivingCamera>();
  Registry::instance().add<VehicleBody>();
  Registry::instance().add<VehicleWheels>();
  Registry::instance().add<VehicleCabin>();
}

}  // namespace bg
