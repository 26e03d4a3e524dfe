// The Bullet world of a scene: colliders, bodies, the fixed step and the
// trigger and contact events derived from it.
//
// Index of sections
//   helpers                   freezes as Bullet factors, delivering one hook
//   the system                per engine, reset on a scene load
//   entries                   the objects Bullet holds for us
//   static colliders          added once, refreshed when moved
//   colliders joining and leaving
//   bodies                    building, settings, world membership, syncing
//   the step                  poses pushed and pulled, the fixed step, events
#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/error.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/shapes.h"

namespace bg::physics {

namespace {

btTransform poseOf(const GameObject& o) { return toBt(o.position(), o.rotation()); }

// Bodies at rest fall asleep after Bullet's two seconds below these speeds.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

// Drag as the editor gives it (a fraction of velocity lost per second, roughly)
// as Bullet's damping (the fraction kept per second is (1 - damping)).
float dampingOf(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

btVector3 linearFactorOf(int constraints) {
  return btVector3((constraints & kFreezePositionX) ? 0 : 1, (constraints & kFreezePositionY) ? 0 : 1,
                   (constraints & kFreezePositionZ) ? 0 : 1);
}

using EventKind = PhysicsSystem::EventKind;

void callHook(EventKind kind, Component& c, GameObject& other) {
  switch (kind) {
    case EventKind::TriggerEnter: c.OnTriggerEnter(other); break;
    case EventKind::TriggerStay: c.OnTriggerStay(other); break;
    case EventKind::TriggerExit: c.OnTriggerExit(other); break;
    case EventKind::CollisionEnter: c.OnCollisionEnter(other); break;
    case EventKind::CollisionExit: c.OnCollisionExit(other); break;
  }
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine), world_(std::make_unique<PhysicsWorld>()) {}

PhysicsSystem::~PhysicsSystem() {
  // Components unregister before they go, so this only meets leftovers; their
  // components may be gone, so only the Bullet side is taken apart.
  for (auto& b : bodyStorage_)
    if (b->inWorld) world_->removeBody(*b->rigid);
  for (auto& e : entries_)
    if (e && e->bullet) world_->removeStatic(*e->bullet);
  bodies_.clear();
  bodyStorage_.clear();
  entries_.clear();
}

PhysicsSystem& PhysicsSystem::of(Engine& engine) {
  if (auto* s = engine.findSystem<PhysicsSystem>()) return *s;
  return static_cast<PhysicsSystem&>(engine.adoptSystem(std::make_unique<PhysicsSystem>(engine)));
}

void PhysicsSystem::sceneLoaded() {
  // A fresh Bullet world for each scene, once the old scene's objects are gone.
  if (liveEntries_ > 0) return;
  // The next scene's ids start a new table.
  entries_.clear();
  firstId_ = nextId_;
  // The old world goes first: two at once would double the memory peak of
  // every scene change (Bullet keeps megabytes of pools per world).
  world_.reset();
  world_ = std::make_unique<PhysicsWorld>();
  touching_.clear();
  lastTouching_.clear();
  // The old scene's shapes are no longer held by anything.
  shapes_.clear();
}

// --- entries

Entry& PhysicsSystem::newEntry(Entry::Kind kind, GameObject& object) {
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->kind = kind;
  e->object = &object;
  Entry& ref = *e;
  entries_.push_back(std::move(e));  // ids are handed out in order: its slot is id - firstId_
  ++liveEntries_;
  return ref;
}

void PhysicsSystem::dropEntry(Entry* e) {
  entries_[e->id - firstId_].reset();
  --liveEntries_;
}

Entry* PhysicsSystem::find(uint32_t id) const {
  const size_t slot = size_t(id) - firstId_;
  return id >= firstId_ && slot < entries_.size() ? entries_[slot].get() : nullptr;
}

// --- static colliders

void PhysicsSystem::addStaticCollider(Collider& c) {
  GameObject& o = c.gameObject();
  Entry& e = newEntry(Entry::Kind::StaticCollider, o);
  e.collider = &c;
  e.trigger = c.isTrigger;
  const Vec3 scale = o.lossyScale();
  e.shape = shapes_.shapeFor(c, scale);
  e.bullet = std::make_unique<btCollisionObject>();
  e.bullet->setCollisionShape(e.shape.get());
  e.bullet->setWorldTransform(poseOf(o) * shapeOffset(c, scale));
  e.bullet->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  e.bullet->setUserIndex(int(e.id));
  e.bullet->setUserIndex2(c.surfaceIndex());  // what a wheel on it drives on
  world_->addStatic(*e.bullet, Motion::Static, c.isTrigger);
  c.entry_ = &e;
}

void PhysicsSystem::removeStaticCollider(Collider& c) {
  Entry* e = c.entry_;
  c.entry_ = nullptr;
  if (!e) return;
  world_->removeStatic(*e->bullet);
  dropEntry(e);
}

void PhysicsSystem::refreshCollider(Collider& c) {
  Entry* e = c.entry_;
  if (!e || e->kind != Entry::Kind::StaticCollider) return;
  const GameObject& o = c.gameObject();
  e->bullet->setWorldTransform(poseOf(o) * shapeOffset(c, o.lossyScale()));
  world_->refreshStatic(*e->bullet);
}

// --- colliders joining and leaving

void PhysicsSystem::colliderEnabled(Collider& c) {
  if (c.inWorld()) return;
  Rigidbody* rb = c.gameObject().GetComponent<Rigidbody>().tryGet();
  BodyState* b = rb ? rb->state_ : nullptr;
  if (!b) {
    addStaticCollider(c);
    return;
  }
  c.body_ = b;
  if (c.isTrigger) {
    addBodyTrigger(*b, c);
  } else {
    b->solids.push_back(&c);
    buildBody(*b);
  }
}

void PhysicsSystem::colliderDisabled(Collider& c) {
  if (c.entry_ && c.entry_->kind == Entry::Kind::StaticCollider) {
    removeStaticCollider(c);
    return;
  }
  BodyState* b = c.body_;
  if (!b) return;
  c.body_ = nullptr;
  if (Entry* e = c.entry_) {
    c.entry_ = nullptr;
    std::erase(b->triggers, e);
    world_->removeStatic(*e->bullet);
    dropEntry(e);
  } else {
    std::erase(b->solids, &c);
    buildBody(*b);
  }
}

void PhysicsSystem::colliderFreed(Collider& c) {
  // The object is being torn down (its parents may be gone already): no
  // rebuilding, only letting go. The body goes with the same object.
  if (c.body_ && !c.entry_) {
    std::erase(c.body_->solids, &c);
    c.body_ = nullptr;
    return;
  }
  colliderDisabled(c);
}

void PhysicsSystem::addBodyTrigger(BodyState& b, Collider& c) {
  GameObject& o = *b.entry->object;
  Entry& e = newEntry(Entry::Kind::BodyTrigger, o);
  e.collider = &c;
  e.body = &b;
  e.trigger = true;
  const Vec3 scale = o.lossyScale();
  e.shape = shapes_.shapeFor(c, scale);
  e.offset = shapeOffset(c, scale);
  e.bullet = std::make_unique<btCollisionObject>();
  e.bullet->setCollisionShape(e.shape.get());
  e.bullet->setWorldTransform(poseOf(o) * e.offset);
  // Follows its body by hand each step, so it lives in the broadphase only;
  // it never sleeps, so it keeps seeing the sleeping static volumes.
  e.bullet->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  e.bullet->setActivationState(DISABLE_DEACTIVATION);
  e.bullet->setUserIndex(int(e.id));
  world_->addStatic(*e.bullet, Motion::Kinematic, true);
  b.triggers.push_back(&e);
  c.entry_ = &e;
}

// --- bodies

void PhysicsSystem::bodyEnabled(Rigidbody& rb) {
  if (rb.state_) return;
  GameObject& o = rb.gameObject();
  auto owned = std::make_unique<BodyState>();
  BodyState& b = *owned;
  b.component = &rb;
  b.motion = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
  Entry& e = newEntry(Entry::Kind::Body, o);
  e.body = &b;
  b.entry = &e;
  rb.state_ = &b;
  bodyStorage_.push_back(std::move(owned));
  bodies_.push_back(&b);

  const btTransform pose = poseOf(o);
  b.motionState = std::make_unique<btDefaultMotionState>(pose);
  b.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, b.motionState.get(), b.empty.get());
  b.rigid = std::make_unique<btRigidBody>(info);
  b.rigid->setUserIndex(int(e.id));
  b.seenVersion = o.transformVersion();

  // Colliders of the object that joined before the body was there become parts of it.
  std::vector<Collider*> triggers;
  for (const Ref<Collider>& ref : o.GetComponents<Collider>()) {
    Collider* c = ref.tryGet();
    if (!c || !c->entry_ || c->entry_->kind != Entry::Kind::StaticCollider) continue;
    removeStaticCollider(*c);
    c->body_ = &b;
    if (c->isTrigger)
      triggers.push_back(c);
    else
      b.solids.push_back(c);
  }
  buildBody(b);
  for (Collider* c : triggers) addBodyTrigger(b, *c);
  if (b.motion == Motion::Dynamic) {
    b.rigid->setLinearVelocity(toBt(rb.velocity_));
    b.rigid->setAngularVelocity(toBt(rb.angularVelocity_));
  }
}

void PhysicsSystem::bodyDisabled(Rigidbody& rb) {
  if (!rb.state_) return;
  const GameObject& o = rb.gameObject();
  // While the object itself goes inactive its colliders leave too; when only
  // the body is switched off, they stay on as static colliders.
  teardownBody(*rb.state_, o.activeInHierarchy() && !o.destroyPending());
}

void PhysicsSystem::bodyFreed(Rigidbody& rb) {
  if (rb.state_) teardownBody(*rb.state_, false);
}

void PhysicsSystem::buildBody(BodyState& b) {
  const bool wasIn = b.inWorld;
  if (wasIn) removeBodyFromWorld(b);
  const Vec3 scale = b.entry->object->lossyScale();
  auto compound = std::make_unique<btCompoundShape>();
  std::vector<std::shared_ptr<btCollisionShape>> parts;
  for (Collider* c : b.solids) {
    parts.push_back(shapes_.shapeFor(*c, scale));
    compound->addChildShape(shapeOffset(*c, scale), parts.back().get());
  }
  b.rigid->setCollisionShape(b.solids.empty() ? b.empty.get() : static_cast<btCollisionShape*>(compound.get()));
  // A wheel on a body drives on its first solid collider's surface.
  b.rigid->setUserIndex2(b.solids.empty() ? 0 : b.solids.front()->surfaceIndex());
  b.compound = std::move(compound);
  b.parts = std::move(parts);
  b.appliedMass = -1;  // inertia follows the new shape
  applySettings(b);
  addBodyToWorld(b);
}

void PhysicsSystem::teardownBody(BodyState& b, bool keepColliders) {
  // Attachments (vehicles) let go first: they hold the Bullet body.
  const std::vector<BodyAttachment*> attachments = b.attachments;
  for (BodyAttachment* a : attachments) a->bodyLeaving();
  b.attachments.clear();
  if (b.inWorld) removeBodyFromWorld(b);
  Rigidbody& rb = *b.component;
  if (b.motion == Motion::Dynamic) {
    rb.velocity_ = toVec3(b.rigid->getLinearVelocity());
    rb.angularVelocity_ = toVec3(b.rigid->getAngularVelocity());
  }
  std::vector<Collider*> released = b.solids;
  for (Entry* t : b.triggers) {
    released.push_back(t->collider);
    t->collider->entry_ = nullptr;
    world_->removeStatic(*t->bullet);
    dropEntry(t);
  }
  b.triggers.clear();
  b.solids.clear();
  dropEntry(b.entry);
  rb.state_ = nullptr;
  std::erase(bodies_, &b);
  for (Collider* c : released) {
    c->body_ = nullptr;
    if (keepColliders && c->isActiveAndEnabled()) addStaticCollider(*c);
  }
  std::erase_if(bodyStorage_, [&](const std::unique_ptr<BodyState>& p) { return p.get() == &b; });
}

void PhysicsSystem::addBodyToWorld(BodyState& b) {
  if (b.solids.empty()) {
    // Nothing solid to touch: the body moves, but pairs with nothing.
    world_->dynamics().addRigidBody(b.rigid.get(), 0, 0);
  } else {
    world_->addBody(*b.rigid, b.motion, false);
  }
  b.inWorld = true;
}

void PhysicsSystem::removeBodyFromWorld(BodyState& b) {
  world_->removeBody(*b.rigid);
  b.inWorld = false;
}

void PhysicsSystem::applySettings(BodyState& b) {
  Rigidbody& rb = *b.component;
  btRigidBody& body = *b.rigid;
  if (b.motion == Motion::Kinematic) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    // A kinematic body is moved through its motion state; it never sleeps, so
    // it keeps meeting the static volumes it moves through.
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const float mass = std::max(rb.mass, 1e-4f);
    if (mass != b.appliedMass) {
      btVector3 inertia(0, 0, 0);
      if (b.solids.empty())
        inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a small ball's
      else
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      b.appliedMass = mass;
    }
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  body.setDamping(dampingOf(rb.drag), dampingOf(rb.angularDrag));
  if (rb.useGravity) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world_->dynamics().getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  const btVector3 lin = linearFactorOf(rb.constraints());
  body.setLinearFactor(lin);
  body.setLinearVelocity(body.getLinearVelocity() * lin);
  if (rb.freezeRotation()) {
    body.setAngularFactor(0);
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    body.setAngularFactor(1);
  }
  body.updateInertiaTensor();
}

void PhysicsSystem::bodySettingsChanged(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  const Motion want = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
  if (want == b->motion) {
    applySettings(*b);
    return;
  }
  // The filter group follows the kind, so the body leaves and joins again.
  removeBodyFromWorld(*b);
  b->motion = want;
  // Either way the body starts its new life at rest where it is.
  btTransform here = b->rigid->getWorldTransform();
  b->motionState->setWorldTransform(here);
  b->rigid->setInterpolationWorldTransform(here);
  b->rigid->setLinearVelocity(btVector3(0, 0, 0));
  b->rigid->setAngularVelocity(btVector3(0, 0, 0));
  b->rigid->clearForces();
  b->appliedMass = -1;
  applySettings(*b);
  addBodyToWorld(*b);
}

void PhysicsSystem::syncBodyFromObject(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  GameObject& o = *b->entry->object;
  const btTransform pose = poseOf(o);
  b->motionState->setWorldTransform(pose);
  if (b->motion == Motion::Dynamic) {
    b->rigid->setWorldTransform(pose);
    b->rigid->setInterpolationWorldTransform(pose);
    b->rigid->activate(true);
    if (b->inWorld) world_->dynamics().updateSingleAabb(b->rigid.get());
  }
  b->seenVersion = o.transformVersion();
}

btRigidBody* PhysicsSystem::rigidOf(const Rigidbody& rb) const { return rb.state_ ? rb.state_->rigid.get() : nullptr; }

void PhysicsSystem::attach(const Rigidbody& rb, BodyAttachment* a) {
  if (rb.state_) rb.state_->attachments.push_back(a);
}

void PhysicsSystem::detach(BodyAttachment* a) {
  for (BodyState* b : bodies_) std::erase(b->attachments, a);
}

void PhysicsSystem::addListener(StepListener* l) {
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void PhysicsSystem::removeListener(StepListener* l) { std::erase(listeners_, l); }

// --- the step

void PhysicsSystem::pushPoses() {
  for (BodyState* b : bodies_) {
    GameObject& o = *b->entry->object;
    if (o.transformVersion() != b->seenVersion) {
      if (b->motion == Motion::Kinematic) {
        // Bullet reads kinematic poses from the motion state at the start of
        // the step and derives the body's velocity from the move.
        b->motionState->setWorldTransform(poseOf(o));
        b->seenVersion = o.transformVersion();
      } else {
        syncBodyFromObject(*b->component);
      }
    }
    if (b->motion == Motion::Dynamic && std::max(b->component->mass, 1e-4f) != b->appliedMass) applySettings(*b);
    if (!b->triggers.empty()) {
      const btTransform pose = poseOf(o);
      for (Entry* t : b->triggers) {
        t->bullet->setWorldTransform(pose * t->offset);
        world_->refreshStatic(*t->bullet);
      }
    }
  }
}

void PhysicsSystem::pullPoses() {
  for (BodyState* b : bodies_) {
    if (b->motion != Motion::Dynamic || !b->rigid->isActive()) continue;
    GameObject& o = *b->entry->object;
    const btTransform& t = b->rigid->getWorldTransform();
    // A body gone to NaN or infinity poisons every pose after it, silently:
    // stop where it happens, naming the body.
    const btVector3& v = b->rigid->getLinearVelocity();
    if (!std::isfinite(t.getOrigin().length2()) || !std::isfinite(t.getRotation().length2()) ||
        !std::isfinite(v.length2()))
      throw SimulationError("physics: the body of " + o.path() +
                            " is no longer finite (its position, rotation or velocity is not a number); "
                            "check its mass, collider and wheel values");
    o.setPosition(toVec3(t.getOrigin()));
    o.setRotation(toQuat(t.getRotation()));
    b->seenVersion = o.transformVersion();
  }
}

void PhysicsSystem::fixedStep(float dt) {
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->beforePhysicsStep(dt);
  if (liveEntries_ == 0) {
    lastTouching_.clear();
    return;
  }
  pushPoses();
  world_->step(dt);
  pullPoses();
  deliverEvents();
}

void PhysicsSystem::deliverEvents() {
  world_->touchingPairs(lastTouching_, touching_);
  // This step's lists reuse the last step's storage; it is taken out for the
  // length of the delivery, so a nested delivery would only start empty.
  Scratch lists;
  std::swap(lists, scratch_);
  std::vector<Event>& enters = lists.enters;
  std::vector<Event>& stays = lists.stays;
  std::vector<Event>& exits = lists.exits;
  std::vector<Ref<Component>>& listeners = lists.listeners;
  auto classify = [&](PairKey k, int phase) {  // phase: 0 new, 1 kept, 2 lost
    const Entry* a = find(pairFirst(k));
    const Entry* b = find(pairSecond(k));
    if (!a || !b || a->object == b->object) return;  // gone, or an object meeting itself
    const bool trigger = a->trigger || b->trigger;
    if (phase == 0)
      enters.push_back({trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, a->id, b->id});
    else if (phase == 1 && trigger)
      stays.push_back({EventKind::TriggerStay, a->id, b->id});
    else if (phase == 2)
      exits.push_back({trigger ? EventKind::TriggerExit : EventKind::CollisionExit, a->id, b->id});
  };
  size_t i = 0, j = 0;
  while (i < lastTouching_.size() || j < touching_.size()) {
    if (j == touching_.size() || (i < lastTouching_.size() && lastTouching_[i] < touching_[j]))
      classify(lastTouching_[i++], 2);
    else if (i == lastTouching_.size() || touching_[j] < lastTouching_[i])
      classify(touching_[j++], 0);
    else {
      classify(touching_[j], 1);
      ++i;
      ++j;
    }
  }
  std::swap(lastTouching_, touching_);

  // Each side hears of the other; a side that left the world meanwhile (a
  // hook deactivated it) hears nothing more, and neither does its partner.
  auto deliverTo = [&](const Event& ev, uint32_t selfId, uint32_t otherId) {
    Entry* self = find(selfId);
    Entry* other = find(otherId);
    if (!self || !other || self->object->destroyPending() || other->object->destroyPending()) return;
    GameObject& to = *self->object;
    Ref<GameObject> from = other->object->ref();
    listeners.clear();
    for (const auto& c : to.components()) listeners.push_back(refOf(*c));
    for (const Ref<Component>& ref : listeners) {
      Component* c = ref.tryGet();
      if (!c || !c->isActiveAndEnabled()) continue;
      if (!find(selfId) || !find(otherId) || !from.live()) return;
      engine_.guard(*c, [&] { callHook(ev.kind, *c, *from.get()); });
    }
  };
  for (const auto* list : {&enters, &stays, &exits})
    for (const Event& ev : *list) {
      deliverTo(ev, ev.a, ev.b);
      deliverTo(ev, ev.b, ev.a);
    }
  enters.clear();
  stays.clear();
  exits.clear();
  listeners.clear();
  std::swap(lists, scratch_);
}

}  // namespace bg::physics
