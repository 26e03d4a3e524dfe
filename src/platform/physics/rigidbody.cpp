/*
 * Routes motion state to one of two places: the live Bullet body when the system's rigidOf returns
 * one, otherwise the held velocity_ and angularVelocity_. OnEnable fills system_, and until it has
 * run the setters change fields only. Settings are stored before bodySettingsChanged is called, so
 * the system can read the new values during that call.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_system.h"

namespace bg {

namespace {
// Frozen axes keep no velocity, whoever sets it.
Vec3 masked(const Vec3& v, int constraints) {
  // Each axis is tested on its own bit: constraints of 10 (X and Z) turn (3, 4, 5) into (0, 4, 0).
  return Vec3((constraints & kFreezePositionX) ? 0 : v.x, (constraints & kFreezePositionY) ? 0 : v.y,
              (constraints & kFreezePositionZ) ? 0 : v.z);
}
}  // namespace

void Rigidbody::OnEnable() {
  system_ = &physics::PhysicsSystem::of(engine());
  system_->bodyEnabled(*this);
}

void Rigidbody::OnDisable() {
  if (system_) system_->bodyDisabled(*this);
}

Rigidbody::~Rigidbody() {
  // OnDisable leaves system_ set, so state_ is what tells whether anything remains to be freed.
  if (system_ && state_) system_->bodyFreed(*this);
}

void Rigidbody::setKinematic(bool on) {
  // Setting the same value again stops here, which keeps the held velocities and emits no second
  // trace.
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  velocity_ = angularVelocity_ = Vec3(0);
  if (system_) system_->bodySettingsChanged(*this);
  if (auto* t = engine().tracer()) t->emit("body", {{"obj", gameObject().path()}, {"kinematic", on}});
}

void Rigidbody::setConstraints(int flags) {
  // Bits outside the three position flags are dropped: 7 is stored as 6, freezing X and Y.
  constraints_ = flags & kFreezePosition;
  velocity_ = masked(velocity_, constraints_);
  if (system_) system_->bodySettingsChanged(*this);
}

void Rigidbody::setFreezeRotation(bool on) {
  freezeRotation_ = on;
  if (on) angularVelocity_ = Vec3(0);
  if (system_) system_->bodySettingsChanged(*this);
}

void Rigidbody::AddImpulse(const Vec3& impulse) {
  if (isKinematic_) return;
  if (btRigidBody* b = system_ ? system_->rigidOf(*this) : nullptr) {
    // Bullet does not integrate a sleeping body, so it is woken first or the impulse would not
    // move it.
    b->activate(true);
    b->applyCentralImpulse(physics::toBt(impulse));
    return;
  }
  // Without a body the impulse becomes a velocity change here: (4, 0, 6) on mass 2 with X frozen
  // adds (0, 0, 3). The floor on mass keeps a zero mass from dividing by zero.
  velocity_ += masked(impulse / std::max(mass, 1e-4f), constraints_);
}

Vec3 Rigidbody::velocity() const {
  if (btRigidBody* b = system_ ? system_->rigidOf(*this) : nullptr) return physics::toVec3(b->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
  if (isKinematic_) return;
  const Vec3 kept = masked(v, constraints_);
  if (btRigidBody* b = system_ ? system_->rigidOf(*this) : nullptr) {
    b->activate(true);
    b->setLinearVelocity(physics::toBt(kept));
    return;
  }
  velocity_ = kept;
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* b = system_ ? system_->rigidOf(*this) : nullptr) return physics::toVec3(b->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
  if (isKinematic_) return;
  // Frozen rotation turns any request into zero, for the live body and the held value alike.
  const Vec3 kept = freezeRotation_ ? Vec3(0) : w;
  if (btRigidBody* b = system_ ? system_->rigidOf(*this) : nullptr) {
    b->activate(true);
    b->setAngularVelocity(physics::toBt(kept));
    return;
  }
  angularVelocity_ = kept;
}

void Rigidbody::teleportToTransform() {
  // The held values are cleared before the early return, so an object without a body also ends up
  // at rest.
  velocity_ = angularVelocity_ = Vec3(0);
  btRigidBody* b = system_ ? system_->rigidOf(*this) : nullptr;
  if (!b) return;
  system_->syncBodyFromObject(*this);
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  // Forces gathered before the move would otherwise push the body away from rest on the next step.
  b->clearForces();
}

bool Rigidbody::asleep() const {
  return state_ && state_->rigid && state_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.onePerObject()
      .field("mass", &Rigidbody::mass).between(1e-3, 1e7)  // grams to a loaded train: what the solver carries
      .field("drag", &Rigidbody::drag).between(0, 1e4)
      .field("angularDrag", &Rigidbody::angularDrag).between(0, 1e4)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic_)
      .field("constraints", &Rigidbody::constraints_)
      .field("freezeRotation", &Rigidbody::freezeRotation_);
}

}  // namespace bg
