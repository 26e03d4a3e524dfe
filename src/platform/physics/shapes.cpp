#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"

namespace bg::physics {

namespace {
// Bullet keeps a collision margin inside boxes; a thin box needs a thinner one.
constexpr float kMargin = 0.04f;
constexpr float kSmallest = 0.001f;

float largest(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale) {
  const Vec3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  switch (c.shape) {
    case Collider::Shape::Box: {
      const Vec3 half = glm::max(c.size * s * 0.5f, Vec3(kSmallest));
      auto box = std::make_unique<btBoxShape>(toBt(half));
      box->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case Collider::Shape::Sphere:
      return std::make_unique<btSphereShape>(std::max(c.radius * largest(s), kSmallest));
    case Collider::Shape::Capsule: {
      // The height runs along the object's Y axis and includes both caps.
      const float r = std::max(c.radius * std::max(s.x, s.z), kSmallest);
      const float h = c.height * s.y;
      if (h <= 2 * r) return std::make_unique<btSphereShape>(r);
      return std::make_unique<btCapsuleShape>(r, h - 2 * r);
    }
  }
  return std::make_unique<btSphereShape>(kSmallest);
}

btTransform shapeOffset(const Collider& c, const Vec3& scale) {
  return btTransform(btQuaternion::getIdentity(), toBt(c.center * scale));
}

}  // namespace bg::physics
