#pragma once
// Scene objects: a name, a tag, an own active flag, a parent, ordered children,
// a transform and components. An object is active in the hierarchy when it and
// all its parents are active; only then do its components run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/kind_of.h"
#include "platform/core/list.h"
#include "platform/core/math.h"

namespace bg {

class Component;
class Engine;
class GameObject;

// The children of an object that are not made yet: an inactive subtree held
// as its description, built the first time anything reaches into it. Until
// then its objects and components exist only as reserved handles and
// reserved places in the per-frame order, taken when the scene was made as if
// they had been made then; so once built they are the same handles, in the
// same places, as they would have been. What builds it: the subtree becoming
// active in the hierarchy, a handle into it resolved, a path through it looked
// up, its owner's children read, a search by type that may find something in
// it, a child added under its owner. Scene-order walks over all objects
// (Engine::forEachObject) see only what is built: an unbuilt subtree is never
// active in the hierarchy.
class DeferredChildren {
 public:
  virtual ~DeferredChildren() = default;
  // Makes the children under `owner` (nothing in them wakes: they are inactive).
  virtual void build(GameObject& owner) = 0;
  // True when the subtree holds a component of exactly this type name.
  virtual bool mayHold(std::string_view typeName) const = 0;
  // The owner is destroyed unbuilt (or building failed): hands back the
  // handles still reserved, in the order destroying the built subtree would have.
  virtual void releaseReserved() = 0;
  // The object the children belong to.
  GameObject& owner() const { return *owner_; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Ref<GameObject> ref() const { return Ref<GameObject>(handle_); }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  // "/Canvas/Pause/Resume": the names from the scene root down.
  std::string path() const;

  // --- activation
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Sets the own flag. Turning on wakes and enables the components of every
  // object that becomes active in the hierarchy; turning off disables them and
  // ends the timed sequences their components own.
  void SetActive(bool on);
  // True once the object was scheduled for destruction at the end of the frame.
  bool destroyPending() const { return destroyPending_; }

  // --- hierarchy
  Ref<GameObject> parent() const;
  // These build deferred children first (see DeferredChildren).
  int childCount() const { return static_cast<int>(children().size()); }
  // Throws a ContentError when i is outside 0..childCount()-1.
  Ref<GameObject> GetChild(int i) const;
  const std::vector<GameObject*>& children() const {
    if (deferred_) buildChildren();
    return children_;
  }
  // Hands the object children to build later. The object must have none yet.
  void deferChildren(std::unique_ptr<DeferredChildren> d) {
    d->owner_ = this;
    deferred_ = std::move(d);
  }
  // True while the object's children are deferred and not built.
  bool childrenDeferred() const { return deferred_ != nullptr; }
  // Builds deferred children now (nothing when there are none).
  void buildChildren() const;
  // Re-parents, keeping local values (not world values).
  void setParent(Ref<GameObject> newParent);

  // --- transform (local values are the stored ones)
  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);

  Vec3 position() const;  // world
  void setPosition(const Vec3& world);
  Quat rotation() const;  // world
  void setRotation(const Quat& world);
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // Turns the whole orientation so forward points at `target`, world up as up.
  // A target at the object's own position leaves the rotation as it is.
  void LookAt(const Vec3& target);
  // World point of a local point of this object. The last few answers are
  // kept until the transform changes: callers ask for the same corners of a
  // standing object frame after frame.
  Vec3 transformPoint(const Vec3& local) const;
  // Bumped on every change of this object's or an ancestor's transform, so
  // caches (physics) can tell whether they must push a new pose.
  uint64_t transformVersion() const;
  // Marks the object as one whose world transform someone keeps checking (a
  // path mover's waypoints). While watchedChanges() has not moved, no watched
  // object has moved, been moved with a parent, re-parented or destroyed
  // since its transformVersion() was last read, so the checker can skip its
  // walk over them.
  void watchTransform() const { watched_ = true; }
  static uint64_t watchedChanges();

  // --- components
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  // The first component of type T (or derived), or an empty handle.
  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Engine& engine() const { return *engine_; }

 private:
  friend class Engine;
  friend class Component;
  GameObject(Engine& e, std::string name);
  GameObject(Engine& e, std::string name, Handle reserved);
  void attachComponent(std::unique_ptr<Component> c);
  void touchTransform();
  // Forgets the cached world values of this object and everything below it.
  void forgetWorld();
  // transformPoint without its memory of answers.
  Vec3 walkPoint(const Vec3& local) const;

  Engine* engine_;
  Handle handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set by the engine once the object is live
  bool initialized_ = false;        // components have been offered Awake
  bool destroyPending_ = false;
  bool destroyed_ = false;
  size_t storeIndex_ = 0;  // position in the engine's owning list
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::unique_ptr<DeferredChildren> deferred_;  // until built
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint64_t localVersion_ = 1;
  mutable bool watched_ = false;

  // World values (and transformPoint answers), computed on first use after a
  // change and kept until this object's or an ancestor's transform changes.
  // Each is computed by exactly the walk up the parent chain that it replaces,
  // so a cached value is the same number, bit for bit, as a fresh one. Nothing
  // is cached here unless something is cached in the parent too, so
  // forgetting can stop at an object with nothing cached: nothing below it
  // has anything either.
  enum : uint8_t { kHasPosition = 1, kHasRotation = 2, kHasScale = 4, kHasVersion = 8, kHasPoints = 16 };
  mutable uint8_t cached_ = 0;
  // transformPoint's recent answers, made on first use (most objects never
  // answer one).
  struct PointMemo {
    static constexpr int kSize = 8;
    Vec3 local[kSize];
    Vec3 world[kSize];
    int count = 0;
    int next = 0;
  };
  mutable std::unique_ptr<PointMemo> points_;
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable uint64_t worldVersion_ = 0;
};

// A reference to an object's transform, as content sets it. It names the object
// and reaches its transform through it: `marker->localPosition()`.
class TransformRef {
 public:
  TransformRef() = default;
  TransformRef(Ref<GameObject> object) : object_(object) {}
  bool live() const { return object_.live(); }
  GameObject* operator->() const { return object_.get(); }
  GameObject& operator*() const { return *object_.get(); }
  Ref<GameObject> object() const { return object_; }
  bool operator==(const TransformRef&) const = default;

 private:
  Ref<GameObject> object_;
};

}  // namespace bg

#include "platform/core/component.h"

namespace bg {

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  c->setupHooks(Component::hookMaskOf<T>());
  attachComponent(std::move(c));
  return ref;
}

template <class T>
Ref<T> GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroyed() && isKindOf<T>(*c)) return Ref<T>(c->handle());
  return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
  std::vector<Ref<T>> out;
  for (const auto& c : components_)
    if (!c->destroyed() && isKindOf<T>(*c)) out.push_back(Ref<T>(c->handle()));
  return out;
}

}  // namespace bg
