#include "platform/physics/collider.h"

#include "platform/core/error.h"
#include "platform/physics/physics_system.h"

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
  shapeName_.clear();
}

void Collider::OnEnable() {
  resolveShapeName();
  system_ = &physics::PhysicsSystem::of(engine());
  system_->colliderEnabled(*this);
}

void Collider::OnDisable() {
  if (system_) system_->colliderDisabled(*this);
}

Collider::~Collider() {
  if (system_ && inWorld()) system_->colliderFreed(*this);
}

void Collider::refreshPose() {
  if (system_) system_->refreshCollider(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
  t.field("shape", &Collider::shapeName_)
      .field("center", &Collider::center)
      .field("size", &Collider::size).above(0)
      .field("radius", &Collider::radius).above(0)
      .field("height", &Collider::height).atLeast(0)
      .field("isTrigger", &Collider::isTrigger)
      .field("surface", &Collider::surface);
}

}  // namespace bg
