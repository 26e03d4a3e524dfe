#include "platform/content/types.h"
#include "platform/vehicle/bus_spec.h"
#include "platform/vehicle/bus_vehicle.h"
#include "platform/vehicle/driving_camera.h"

namespace bg {

void registerVehicleTypes() {
  Registry::instance().add<BusVehicle>();
  Registry::instance().add<BusSpec>();
  Registry::instance().add<DrivingCamera>();
}

}  // namespace bg
