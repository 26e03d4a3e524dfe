#pragma once
// A collision shape on the object: box, sphere or capsule, solid or a trigger
// volume; or a set of boxes (parts), each with its own place, turn and
// surface, that Bullet holds as one compound shape: a town's road piece with
// its kerbs and pavements is one collider, one entry in the broadphase.
// Without a Rigidbody on the same object it is static; with one, it is part of
// that body. The shape is read when the collider joins the world (it is
// enabled and its object active): change it by disabling and enabling again.
#include <string>
#include <vector>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/math.h"

namespace bg {

namespace physics {
class PhysicsSystem;
struct Entry;
struct BodyState;
}  // namespace physics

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
  // The ground kind a wheel on this collider drives on, by its name in the
  // surface table; empty is the table's default (asphalt).
  std::string surface;

  // Parts: when `partSizes` is not empty the collider is these boxes instead
  // of its shape (shape, center and size then do not count). Each box has its
  // centre in the object's frame, its size, a turn about the object's Y axis
  // (degrees; none when `partYaws` is empty) and a surface (the collider's own
  // when `partSurfaces` is empty). The object's scale scales centres and sizes
  // along the object's axes, exact for boxes unturned or uniformly scaled.
  // Lists of other lengths than `partSizes` are a content fault.
  List<Vec3> partCenters;
  List<Vec3> partSizes;
  List<float> partYaws;
  List<std::string> partSurfaces;
  bool hasParts() const { return !partSizes.empty(); }
  // The surface table's index of part i's kind (resolved when it joins the world).
  int partSurfaceIndex(size_t i) const { return i < partSurfaceIndex_.size() ? partSurfaceIndex_[i] : surfaceIndex_; }

  // The shape's centre in the world.
  Vec3 worldCenter() const { return gameObject().transformPoint(center); }

  // A static collider is placed when it joins the world; code that moves the
  // object of one afterwards calls this so the world sees the new place.
  // (Moving things should carry a kinematic Rigidbody instead.)
  void refreshPose();
  // The surface table's index of its kind (resolved when it joins the world).
  int surfaceIndex() const { return surfaceIndex_; }
  // True while the collider is in a physics world.
  bool inWorld() const { return entry_ || body_; }

  void OnEnable() override;
  void OnDisable() override;
  ~Collider() override;

  static void Reflect(TypeBuilder<Collider>& t);

 private:
  friend class physics::PhysicsSystem;
  // Content names the shape as a word ("box", "sphere", "capsule"); the word is
  // turned into `shape` when the collider joins the world. An unknown word is a
  // content fault of this component.
  void resolveShapeName();
  // Looks the surface's name up in the table; an unknown name is a content
  // fault of this component.
  void resolveSurface();
  // Checks the part lists' lengths and looks up the parts' surfaces.
  void resolveParts();
  std::string shapeName_;
  std::vector<int> partSurfaceIndex_;
  int surfaceIndex_ = 0;
  physics::PhysicsSystem* system_ = nullptr;
  physics::Entry* entry_ = nullptr;      // a static collider or a body's trigger volume
  physics::BodyState* body_ = nullptr;   // the body it belongs to
};

}  // namespace bg
