#pragma once
// Interface fixed by the lead: the game and the runner code against these
// declarations. The physics implementer fills in the rest and may extend it.
//
// A collision shape on the object: box, sphere or capsule, solid or a trigger
// volume. Without a Rigidbody on the same object it is static.
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bg {

class Collider : public Component {
  BG_COMPONENT(Collider)
 public:
  enum class Shape { Box, Sphere, Capsule };
  Shape shape = Shape::Box;
  Vec3 center{0, 0, 0};  // in the object's local frame
  Vec3 size{1, 1, 1};    // box
  float radius = 0.5f;   // sphere, capsule
  float height = 2;      // capsule, along local Y
  bool isTrigger = false;

  // The shape's centre in the world.
  Vec3 worldCenter() const { return gameObject().transformPoint(center); }

  static void Reflect(TypeBuilder<Collider>& t);
};

}  // namespace bg
