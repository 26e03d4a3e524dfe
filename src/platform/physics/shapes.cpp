#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

namespace {
// Writes the bytes of each value at `out` and moves past them: two keys are
// equal only when every input of makeShape is equal bit for bit, so a shared
// shape is exactly the one it would have built.
template <class... T>
void put(char*& out, const T&... values) {
  ((std::memcpy(out, &values, sizeof(values)), out += sizeof(values)), ...);
}
}  // namespace

std::shared_ptr<btCollisionShape> ShapeCache::shapeFor(const Collider& c, const Vec3& scale) {
  const Vec3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
  const size_t n = c.hasParts() ? c.partSizes.size() : 0;
  // Scale, a kind letter, then the kind's sizes: at most four words for a
  // plain shape, a count and eight words per part for a collider of parts.
  key_.resize(3 * sizeof(float) + 1 + sizeof(size_t) + (n ? n * 8 * sizeof(float) : 4 * sizeof(float)));
  char* out = key_.data();
  put(out, s.x, s.y, s.z);
  if (n) {
    put(out, 'P', n);
    for (size_t i = 0; i < n; ++i) {
      const Vec3 centre = i < c.partCenters.size() ? c.partCenters[i] : Vec3(0);
      const float yaw = i < c.partYaws.size() ? c.partYaws[i] : 0.0f;
      const Vec3& size = c.partSizes[i];
      put(out, size.x, size.y, size.z, centre.x, centre.y, centre.z, yaw, c.partSurfaceIndex(i));
    }
  } else {
    switch (c.shape) {
      case Collider::Shape::Box: put(out, 'B', c.size.x, c.size.y, c.size.z); break;
      case Collider::Shape::Sphere: put(out, 'S', c.radius); break;
      case Collider::Shape::Capsule: put(out, 'C', c.radius, c.height); break;
    }
  }
  key_.resize(size_t(out - key_.data()));
  auto [it, added] = shapes_.try_emplace(key_);
  if (added) it->second = makeShape(c, scale);
  return it->second;
}

btTransform shapeOffset(const Collider& c, const Vec3& scale) {
  if (c.hasParts()) return btTransform::getIdentity();  // each part has its own place
  return btTransform(btQuaternion::getIdentity(), toBt(c.center * scale));
}

}  // namespace bg::physics
