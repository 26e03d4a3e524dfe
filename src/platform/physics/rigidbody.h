#pragma once
// A rigid body on the object. Static objects have colliders and no body;
// kinematic bodies are moved by their transform (pushed to the physics world
// before each step); dynamic bodies are moved by the physics world (pulled after).
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bg {

namespace physics {
class PhysicsSystem;
struct BodyState;
}  // namespace physics

// Position freezes use the game's flag values; rotation is frozen separately.
enum RigidbodyConstraints : int {
  kConstraintsNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezePosition = 14,
};

class Rigidbody : public Component {
  BG_COMPONENT(Rigidbody)
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;

  bool isKinematic() const { return isKinematic_; }
  // Traces "body" when the switch changes (content sets the field silently).
  void setKinematic(bool on);
  int constraints() const { return constraints_; }
  void setConstraints(int flags);
  bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool on);
  // An impulse along a world direction (mass times velocity change).
  void AddImpulse(const Vec3& impulse);
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);
  // Moves the body to its object's current transform at rest (zero linear and
  // angular velocity), as if it had been placed there; the next fixed step
  // reports the overlaps at the new place. For tools (the headless runner).
  void teleportToTransform();

  // True while the body is in a physics world (enabled, object active).
  bool inWorld() const { return state_ != nullptr; }
  // In a world and put to sleep there: at rest, it costs a step nothing
  // until something touches it.
  bool asleep() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;

  static void Reflect(TypeBuilder<Rigidbody>& t);

 private:
  friend class physics::PhysicsSystem;
  physics::PhysicsSystem* system_ = nullptr;
  physics::BodyState* state_ = nullptr;
  bool isKinematic_ = false;
  int constraints_ = 0;
  bool freezeRotation_ = false;
  Vec3 velocity_{0, 0, 0};  // held while not in a world
  Vec3 angularVelocity_{0, 0, 0};
};

}  // namespace bg
