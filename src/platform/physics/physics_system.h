#pragma once
// The physics of the running scene, as an engine system: keeps the Bullet
// objects of every enabled Collider and Rigidbody, runs one Bullet step per
// fixed step of game time, and turns the pairs that touch into trigger and
// collision hooks on the components of the objects on both sides.
//
// A fixed step: step listeners act (vehicles apply their inputs, path movers
// move their objects); kinematic poses and moved dynamic bodies are pushed to
// Bullet; Bullet steps; dynamic poses are pulled back to the objects; then
// this step's touching pairs are compared with the last step's: new pairs
// enter, kept trigger pairs stay, lost pairs exit. Events go out enters first,
// then stays, then exits, each in a fixed order, so a run is reproducible.
//
// An object that is deactivated, destroyed or whose collider is disabled
// leaves the world at once and gets no further events, not even an exit.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/shapes.h"

namespace bg {
class Collider;
class Rigidbody;
}  // namespace bg

namespace bg::physics {

struct BodyState;

// Acts on the world before each step (vehicles, path movers).
class StepListener {
 public:
  virtual ~StepListener() = default;
  virtual void beforePhysicsStep(float dt) = 0;
};

// Something tied to a body's Bullet object (a vehicle) that must let go of it
// before the body leaves the world or is rebuilt.
class BodyAttachment {
 public:
  virtual ~BodyAttachment() = default;
  virtual void bodyLeaving() = 0;
};

// One Bullet collision object the system tracks.
struct Entry {
  enum class Kind { StaticCollider, Body, BodyTrigger };
  uint32_t id = 0;
  Kind kind = Kind::StaticCollider;
  bool trigger = false;
  GameObject* object = nullptr;  // its components receive the events
  Collider* collider = nullptr;  // StaticCollider and BodyTrigger
  BodyState* body = nullptr;     // Body and BodyTrigger
  std::shared_ptr<btCollisionShape> shape;     // StaticCollider and BodyTrigger
  std::unique_ptr<btCollisionObject> bullet;   // StaticCollider and BodyTrigger
  btTransform offset = btTransform::getIdentity();  // BodyTrigger: pose in the body's frame
};

// The Bullet side of one Rigidbody.
struct BodyState {
  Rigidbody* component = nullptr;
  Entry* entry = nullptr;
  Motion motion = Motion::Dynamic;
  bool inWorld = false;
  std::unique_ptr<btDefaultMotionState> motionState;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::shared_ptr<btCollisionShape>> parts;
  std::unique_ptr<btCollisionShape> empty;  // the shape of a body without solid colliders
  std::unique_ptr<btRigidBody> rigid;
  std::vector<Collider*> solids;
  std::vector<Entry*> triggers;
  std::vector<BodyAttachment*> attachments;
  uint64_t seenVersion = 0;  // the object's transform version Bullet agrees with
  float appliedMass = -1;
};

class PhysicsSystem final : public System {
 public:
  explicit PhysicsSystem(Engine& engine);
  ~PhysicsSystem() override;

  // The physics of `engine`, created and adopted on first use.
  static PhysicsSystem& of(Engine& engine);

  // --- components report their life here
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void bodyEnabled(Rigidbody& rb);
  void bodyDisabled(Rigidbody& rb);
  // The component is being freed without OnDisable (the engine shuts down).
  void colliderFreed(Collider& c);
  void bodyFreed(Rigidbody& rb);
  // Kinematic switch, mass, damping, gravity or freezes changed.
  void bodySettingsChanged(Rigidbody& rb);

  void addListener(StepListener* l);
  void removeListener(StepListener* l);

  // The body's Bullet object while it is in the world, else nullptr.
  btRigidBody* rigidOf(const Rigidbody& rb) const;
  // Ties `a` to the body (nothing when the body is not in the world); an
  // attachment is told before its body leaves, and then forgotten.
  void attach(const Rigidbody& rb, BodyAttachment* a);
  // Forgets `a` wherever it is attached.
  void detach(BodyAttachment* a);
  // Places a body at its object's transform now (teleports, velocity kept).
  void syncBodyFromObject(Rigidbody& rb);
  // Re-reads a static collider's pose after its object moved.
  void refreshCollider(Collider& c);

  PhysicsWorld& world() { return *world_; }

  // What a touching pair tells its two sides.
  enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };

  // --- System
  void fixedStep(float dt) override;
  void sceneLoaded() override;

 private:
  Entry& newEntry(Entry::Kind kind, GameObject& object);
  void dropEntry(Entry* e);
  void addStaticCollider(Collider& c);
  void removeStaticCollider(Collider& c);
  void buildBody(BodyState& b);
  void teardownBody(BodyState& b, bool keepColliders);
  void addBodyToWorld(BodyState& b);
  void removeBodyFromWorld(BodyState& b);
  void addBodyTrigger(BodyState& b, Collider& c);
  void applySettings(BodyState& b);
  void pushPoses();
  void pullPoses();
  void deliverEvents();
  Entry* find(uint32_t id) const;

  Engine& engine_;
  std::unique_ptr<PhysicsWorld> world_;
  ShapeCache shapes_;
  uint32_t nextId_ = 1;
  // Every entry since the scene began, by id (ids are never reused, so a pair
  // naming a gone entry finds an empty slot); firstId_ is the first slot's id.
  std::vector<std::unique_ptr<Entry>> entries_;
  uint32_t firstId_ = 1;
  size_t liveEntries_ = 0;
  std::vector<std::unique_ptr<BodyState>> bodyStorage_;
  std::vector<BodyState*> bodies_;  // every body in the world, in the order they joined
  std::vector<StepListener*> listeners_;
  std::vector<PairKey> touching_, lastTouching_;
  // A step's events and the components that hear one, kept between steps so
  // that delivering allocates nothing once the lists have grown.
  struct Event {
    EventKind kind;
    uint32_t a, b;
  };
  struct Scratch {
    std::vector<Event> enters, stays, exits;
    std::vector<Ref<Component>> listeners;
  };
  Scratch scratch_;
};

}  // namespace bg::physics
