#pragma once
// The two movements every walking passenger makes each frame: a straight step
// toward a point in game time, and turning to face a point.
#include <cstdint>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace bg {

// Moves `walker` straight toward the world point `target` by at most `speed`
// times this frame's game time (nothing at time scale 0); lands exactly on the
// target instead of passing it.
void stepTowards(GameObject& walker, const Vec3& target, int32_t speed);

// Turns the whole orientation of `walker` so that its forward axis points at the
// world point `target`, with world up as up (a height difference tilts it).
// A walker standing on the point keeps its orientation: there is no direction
// to face, and snapping to a fixed heading would turn the figure for nothing.
void face(GameObject& walker, const Vec3& target);

// World distance between a walker and a point.
float distanceTo(const GameObject& walker, const Vec3& target);

}  // namespace bg
