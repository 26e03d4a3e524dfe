/*
 * The parts carry no fields, only the rule of one per object.
 */
#include "platform/vehicle/vehicle_parts.h"

namespace bg {

void VehicleBody::Reflect(TypeBuilder<VehicleBody>& t) { t.onePerObject(); }
void VehicleWheels::Reflect(TypeBuilder<VehicleWheels>& t) { t.onePerObject(); }
void VehicleCabin::Reflect(TypeBuilder<VehicleCabin>& t) { t.onePerObject(); }

}  // namespace bg
