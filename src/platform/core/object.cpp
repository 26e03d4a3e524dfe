#include "platform/core/object.h"

#include <algorithm>
#include <cstring>

#include "platform/core/engine.h"

namespace bg {

namespace {
uint64_t& globalTransformEpoch() {
  static uint64_t epoch = 1;
  return epoch;
}
uint64_t& watchedEpoch() {
  static uint64_t epoch = 0;
  return epoch;
}
}  // namespace

uint64_t GameObject::watchedChanges() { return watchedEpoch(); }

GameObject::GameObject(Engine& e, std::string name) : engine_(&e), name_(std::move(name)) {
  handle_ = HandleTable::instance().acquire(this);
}

GameObject::GameObject(Engine& e, std::string name, Handle reserved) : engine_(&e), name_(std::move(name)) {
  handle_ = reserved;
  HandleTable::instance().fill(handle_, this);
}

GameObject::~GameObject() {
  if (watched_) ++watchedEpoch();
  for (auto& c : components_) HandleTable::instance().release(c->handle_);
  HandleTable::instance().release(handle_);
  // The children would have gone right after their parent.
  if (deferred_) deferred_->releaseReserved();
}

void buildDeferredFor(void* maker) {
  static_cast<DeferredChildren*>(maker)->owner().buildChildren();
}

void GameObject::buildChildren() const {
  if (!deferred_) return;
  // Taken out first: building reads this object's children, and a second
  // call must not build them again.
  std::unique_ptr<DeferredChildren> d = std::move(deferred_);
  try {
    d->build(const_cast<GameObject&>(*this));
  } catch (...) {
    d->releaseReserved();  // what was not made can never be reached
    throw;
  }
}

std::string GameObject::path() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->parent_) p.insert(0, "/" + o->name_);
  return p;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  engine_->traceActive(*this);
  engine_->propagateActive(*this, parent_ ? parent_->activeInHierarchy_ : true);
}

Ref<GameObject> GameObject::parent() const { return parent_ ? parent_->ref() : Ref<GameObject>(); }

Ref<GameObject> GameObject::GetChild(int i) const {
  buildChildren();
  if (i < 0 || i >= childCount()) throwIndexOutOfRange(i, children_.size());
  return children_[static_cast<size_t>(i)]->ref();
}

void GameObject::setParent(Ref<GameObject> newParent) {
  GameObject* np = newParent.tryGet();
  if (np) np->buildChildren();  // a new child goes after the ones it already has
  for (GameObject* a = np; a; a = a->parent_)
    if (a == this) throw ContentError("cannot parent " + path() + " under its own child");
  auto& from = parent_ ? parent_->children_ : engine_->roots_;
  from.erase(std::remove(from.begin(), from.end(), this), from.end());
  parent_ = np;
  (np ? np->children_ : engine_->roots_).push_back(this);
  ++engine_->structureVersion_;
  touchTransform();  // also forgets world values computed under the old parent
  engine_->propagateActive(*this, np ? np->activeInHierarchy_ : true);
}

// --- transform


void GameObject::touchTransform() {
  localVersion_ = ++globalTransformEpoch();
  forgetWorld();
}

void GameObject::forgetWorld() {
  // A watched object's version was read (and so cached) by its watcher; it
  // is forgotten here on every change that could alter it.
  if (cached_ == 0) return;
  cached_ = 0;
  if (watched_) ++watchedEpoch();
  for (GameObject* child : children_) child->forgetWorld();
}

uint64_t GameObject::transformVersion() const {
  if (!(cached_ & kHasVersion)) {
    // The largest version on the chain: this object's, or its parent's (itself
    // the largest above).
    worldVersion_ = parent_ ? std::max(localVersion_, parent_->transformVersion()) : localVersion_;
    cached_ |= kHasVersion;
  }
  return worldVersion_;
}

void GameObject::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touchTransform();
}
void GameObject::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  touchTransform();
}
Vec3 GameObject::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void GameObject::setLocalEulerAngles(const Vec3& d) { setLocalRotation(quatFromEuler(d)); }
void GameObject::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touchTransform();
}

Quat GameObject::rotation() const {
  if (!(cached_ & kHasRotation)) {
    // The parent's rotation cannot stand in for the walk: it would multiply
    // the same factors in another order, which rounds differently.
    if (parent_) parent_->rotation();  // caches the parent first (see cached_)
    Quat q = localRotation_;
    for (const GameObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
    worldRotation_ = q;
    cached_ |= kHasRotation;
  }
  return worldRotation_;
}

Vec3 GameObject::lossyScale() const {
  if (!(cached_ & kHasScale)) {
    if (parent_) parent_->lossyScale();  // caches the parent first (see cached_)
    Vec3 s = localScale_;
    for (const GameObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
    worldScale_ = s;
    cached_ |= kHasScale;
  }
  return worldScale_;
}

Vec3 GameObject::walkPoint(const Vec3& local) const {
  Vec3 p = local;
  for (const GameObject* o = this; o; o = o->parent_) p = o->localPosition_ + o->localRotation_ * (o->localScale_ * p);
  return p;
}

Vec3 GameObject::transformPoint(const Vec3& local) const {
  // Answers are matched bit for bit (0 and -0 are different questions).
  if (cached_ & kHasPoints) {
    for (int i = 0; i < points_->count; ++i)
      if (std::memcmp(&points_->local[i], &local, sizeof local) == 0) return points_->world[i];
  } else if (points_) {
    points_->count = 0;
    points_->next = 0;
  }
  const Vec3 world = walkPoint(local);
  if (!points_) points_ = std::make_unique<PointMemo>();
  if (parent_) parent_->transformVersion();  // caches something above first (see cached_)
  PointMemo& m = *points_;
  m.local[m.next] = local;
  m.world[m.next] = world;
  m.next = (m.next + 1) % PointMemo::kSize;
  m.count = std::min(m.count + 1, PointMemo::kSize);
  cached_ |= kHasPoints;
  return world;
}

Vec3 GameObject::position() const {
  if (!(cached_ & kHasPosition)) {
    if (parent_) {
      parent_->position();  // caches the parent first (see cached_)
      worldPosition_ = parent_->walkPoint(localPosition_);
    } else {
      worldPosition_ = localPosition_;
    }
    cached_ |= kHasPosition;
  }
  return worldPosition_;
}

void GameObject::setPosition(const Vec3& world) {
  if (!parent_) {
    setLocalPosition(world);
    return;
  }
  const Vec3 rel = glm::inverse(parent_->rotation()) * (world - parent_->position());
  const Vec3 s = parent_->lossyScale();
  setLocalPosition(Vec3(s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0));
}

void GameObject::setRotation(const Quat& world) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::LookAt(const Vec3& target) {
  // A target on the object's own position gives no direction: keep the rotation.
  if (glm::length(target - position()) < 1e-6f) return;
  setRotation(lookRotation(target - position(), kWorldUp));
}

// --- components

void GameObject::attachComponent(std::unique_ptr<Component> c) {
  c->owner_ = this;
  if (engine_->nextComponent_.set) {
    c->handle_ = engine_->nextComponent_.handle;
    HandleTable::instance().fill(c->handle_, c.get());
  } else {
    c->handle_ = HandleTable::instance().acquire(c.get());
  }
  Component& comp = *c;
  components_.push_back(std::move(c));
  engine_->registerComponent(comp);
}

}  // namespace bg
