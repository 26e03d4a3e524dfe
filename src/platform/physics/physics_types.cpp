/*
 * Adds the collider and rigid body component types to the shared type registry.
 */
#include "platform/content/types.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace bg {

void registerPhysicsTypes() {
  Registry::instance().add<Collider>();
  Registry::instance().add<Rigidbody>();
}

}  // namespace bg
