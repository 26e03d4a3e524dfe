#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"

namespace bg::physics {

namespace {
// Bullet keeps a collision margin inside boxes; a thin box needs a thinner one.
constexpr float kMargin = 0.04f;
constexpr float kSmallest = 0.001f;

float largest(const Vec3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

std::unique_ptr<btBoxShape> boxOf(const Vec3& size, const Vec3& s) {
  const Vec3 half = glm::max(size * s * 0.5f, Vec3(kSmallest));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  box->setMargin(std::min(kMargin, 0.5f * std::min({half.x, half.y, half.z})));
  return box;
}

// A compound that owns its children: a collider's parts.
class PartsShape : public btCompoundShape {
 public:
  explicit PartsShape(int count) : btCompoundShape(true, count) {}
  void add(const btTransform& pose, std::unique_ptr<btCollisionShape> child) {
    addChildShape(pose, child.get());
    children_.push_back(std::move(child));
  }

 private:
  std::vector<std::unique_ptr<btCollisionShape>> children_;
};

// Each part a box; its surface rides on the child shape's user index, where a
// ray that hits it finds it.
std::unique_ptr<btCollisionShape> partsOf(const Collider& c, const Vec3& s) {
  const size_t n = c.partSizes.size();
  auto parts = std::make_unique<PartsShape>(int(n));
  for (size_t i = 0; i < n; ++i) {
    auto box = boxOf(c.partSizes[i], s);
    box->setUserIndex(c.partSurfaceIndex(i));
    const Vec3 centre = i < c.partCenters.size() ? c.partCenters[i] : Vec3(0);
    const float yaw = i < c.partYaws.size() ? c.partYaws[i] : 0.0f;
    const btQuaternion turn(btVector3(0, 1, 0), glm::radians(yaw));
    parts->add(btTransform(turn, toBt(centre * s)), std::move(box));
  }
  return parts;
}
}  // namespace

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale) {
  const Vec3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  if (c.hasParts()) return partsOf(c, s);
  switch (c.shape) {
    case Collider::Shape::Box:
      return boxOf(c.size, s);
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
  if (c.hasParts()) return btTransform::getIdentity();  // each part has its own place
  return btTransform(btQuaternion::getIdentity(), toBt(c.center * scale));
}

}  // namespace bg::physics
