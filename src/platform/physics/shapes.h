#pragma once
// Bullet shapes for colliders.
#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <unordered_map>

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

// Shapes built once and shared: colliders that would get the same shape from
// makeShape (same kind, sizes, parts, part surfaces and scale, bit for bit)
// get the one built first, so a town of repeated road pieces and props builds
// each piece's compound and its tree once, and a collider switched off and on
// again finds its shape still there. Bullet never changes a shape it is given
// (its placement lives on the collision object), so one shape can serve any
// number of objects and bodies; sharing changes no margin, bound or result.
class ShapeCache {
 public:
  // The shape makeShape(c, scale) would build, shared.
  std::shared_ptr<btCollisionShape> shapeFor(const Collider& c, const Vec3& scale);
  // Forgets every shape (those still held by objects live on with them).
  void clear() { shapes_.clear(); }
  // How many different shapes are kept.
  size_t size() const { return shapes_.size(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<btCollisionShape>> shapes_;
  std::string key_;  // the key being looked up, kept to reuse its storage
};

}  // namespace bg::physics
