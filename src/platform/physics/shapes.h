#pragma once
// Bullet shapes for colliders.
#include <btBulletCollisionCommon.h>

#include <memory>

#include "platform/core/math.h"

namespace bg {
class Collider;
}

namespace bg::physics {

// The collider's shape at its object's world scale (a sphere or capsule takes
// the largest scale factor, as it cannot be squashed); a collider of parts is a
// compound of its boxes.
std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale);
// Where the shape sits in its object's frame: the collider's centre, scaled
// (identity for a collider of parts, which places each part itself).
btTransform shapeOffset(const Collider& c, const Vec3& scale);

}  // namespace bg::physics
