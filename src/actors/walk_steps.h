#pragma once
// The straight step every walking passenger makes each frame toward a point in
// game time, and the distance test that tells it has arrived. Facing a point is
// the object's own LookAt (world up as up; a walker standing on the point keeps
// its heading).
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bg {

// Moves `walker` straight toward the world point `target` by at most `speed`
// times this frame's game time (nothing at time scale 0); lands exactly on the
// target instead of passing it.
void stepTowards(GameObject& walker, const Vec3& target, int32_t speed);

// World distance between a walker and a point.
float distanceTo(const GameObject& walker, const Vec3& target);

}  // namespace bg
