/*
 * Turns the words content gives a collider into a shape and surface indices, then has it join or
 * leave the physics world. OnEnable resolves the shape, the surface and then the parts, because
 * unnamed part surfaces take the collider's own index. A ContentError on the way stops it before
 * it reaches the physics system.
 */
#include "platform/physics/collider.h"

#include "platform/core/error.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/surfaces.h"

namespace bg {

void Collider::resolveShapeName() {
  if (shapeName_.empty()) return;
  if (shapeName_ == "box")
    shape = Shape::Box;
  else if (shapeName_ == "sphere")
    shape = Shape::Sphere;
  else if (shapeName_ == "capsule")
    shape = Shape::Capsule;
  else
    throw ContentError("unknown collider shape \"" + shapeName_ + "\" (box, sphere or capsule)");
  // The word is used once, so a shape set by code later survives the next enable. An unknown word
  // stays and throws again.
  shapeName_.clear();
}

void Collider::resolveSurface() {
  const auto& table = physics::SurfaceTable::instance();
  surfaceIndex_ = surface.empty() ? 0 : table.indexOf(surface);
  if (surfaceIndex_ < 0) {
    // Back to 0 before throwing, so that surfaceIndex() does not return a negative index.
    surfaceIndex_ = 0;
    throw ContentError("unknown surface \"" + surface + "\" (" + table.names() + ")");
  }
}

void Collider::resolveParts() {
  // While this list is empty, partSurfaceIndex() answers with surfaceIndex_ for every part.
  partSurfaceIndex_.clear();
  if (!hasParts()) return;
  const size_t n = partSizes.size();
  // Centres are needed; turns and surfaces may be left out altogether.
  checkPartList(partCenters.size(), n, "partCenters", false);
  checkPartList(partYaws.size(), n, "partYaws", true);
  checkPartList(partSurfaces.size(), n, "partSurfaces", true);
  if (partSurfaces.empty()) return;
  const auto& table = physics::SurfaceTable::instance();
  partSurfaceIndex_.reserve(n);
  for (const std::string& name : partSurfaces) {
    const int k = name.empty() ? surfaceIndex_ : table.indexOf(name);
    if (k < 0) {
      // Drops the indices found so far, so a failed lookup leaves no half-filled list.
      partSurfaceIndex_.clear();
      throw ContentError("unknown surface \"" + name + "\" in partSurfaces (" + table.names() + ")");
    }
    partSurfaceIndex_.push_back(k);
  }
}

void Collider::OnEnable() {
  resolveShapeName();
  resolveSurface();
  resolveParts();
  // The engine keeps its physics until its objects are gone: look it up once.
  if (!system_) system_ = &physics::PhysicsSystem::of(engine());
  system_->colliderEnabled(*this);
}

void Collider::OnDisable() {
  if (system_) system_->colliderDisabled(*this);
}

// A collider still in the world goes through colliderFreed(), which lets go of a body's solid
// without rebuilding the body.
Collider::~Collider() {
  if (system_ && inWorld()) system_->colliderFreed(*this);
}

void Collider::refreshPose() {
  if (system_) system_->refreshCollider(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  // Binds the word, not the enum; resolveShapeName() sets the enum from it on enable.
  t.field("shape", &Collider::shapeName_)
      .field("center", &Collider::center)
      // From a millimetre to the size of a county: shapes the solver can carry.
      .field("size", &Collider::size).between(1e-3, 1e5)
      .field("radius", &Collider::radius).between(1e-3, 1e5)
      .field("height", &Collider::height).between(0, 1e5)
      .field("isTrigger", &Collider::isTrigger)
      .field("surface", &Collider::surface)
      .field("partCenters", &Collider::partCenters)
      .field("partSizes", &Collider::partSizes).between(1e-3, 1e5)
      .field("partYaws", &Collider::partYaws)
      .field("partSurfaces", &Collider::partSurfaces);
}

}  // namespace bg
