#pragma once
// Components: the behaviour attached to scene objects. Hooks are virtual and
// optional; the engine calls them in the frame order (see engine.h) and only
// while the component is enabled and its object active in the hierarchy.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component_pool.h"
#include "platform/core/handle.h"

namespace bg {

class GameObject;
class Engine;
class Sequence;

// Gives a component class its registered type name.
#define BG_COMPONENT(Name)                                              \
 public:                                                                \
  static constexpr std::string_view TypeName = #Name;                   \
  std::string_view typeName() const override { return TypeName; }      \
                                                                        \
 private:

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // --- hooks (all optional)
  virtual void Awake() {}     // once, when the object is first active after creation
  virtual void OnEnable() {}  // after Awake, and on every later activation or enable
  virtual void Start() {}     // once, before the first Update
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}  // only for components that were awoken
  // Physics: `other` is the object carrying the other collider.
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerStay(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}
  virtual void OnCollisionExit(GameObject& /*other*/) {}

  virtual std::string_view typeName() const;

  // Components are kept close together in memory (see component_pool.h), so
  // that the frame's passes over many of them stay fast.
  static void* operator new(std::size_t size) { return componentpool::allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { componentpool::release(p, size); }
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
  }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}

  // --- state
  bool enabled() const { return enabled_; }
  // Enabling an awake component of an active object calls OnEnable, disabling
  // calls OnDisable. Timed sequences keep running: only the object's
  // deactivation or destruction ends them.
  void setEnabled(bool on);
  // Gives a component that has not woken yet its first enabled state, without
  // OnEnable/OnDisable or a change report (the content loader uses it: a
  // component created disabled did not change). Once awake it is setEnabled.
  void setInitialEnabled(bool on) {
    if (awoken_)
      setEnabled(on);
    else
      enabled_ = on;
  }
  // Enabled, awake and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }

  GameObject& gameObject() const { return *owner_; }
  Ref<GameObject> objectRef() const;
  Engine& engine() const;
  Handle handle() const { return handle_; }

  // Starts a timed sequence owned by this component. The first step runs at
  // once, up to its first wait. Does nothing when the object is not active in
  // the hierarchy or is being destroyed (from OnDisable or OnDestroy). The
  // sequence ends with its last step, or when this component's object is
  // deactivated or destroyed, or its scene unloaded.
  void startSequence(Sequence&& s);

  // Which hooks the class overrides, so the engine keeps per-frame lists only
  // of components that have per-frame work.
  enum HookBits : uint8_t { kUpdate = 1, kLateUpdate = 2 };
  template <class T>
  static constexpr uint8_t hookMaskOf() {
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
      m |= kLateUpdate;
    return m;
  }
  void setupHooks(uint8_t mask) { hookMask_ = mask & (kUpdate | kLateUpdate); }
  uint8_t hookMask() const { return hookMask_ & (kUpdate | kLateUpdate); }

 protected:
  // Called after the enabled flag changed (for components that report it).
  virtual void enabledChanged() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scheduler;

  // The flags come first, next to the vtable pointer, so the frame's per-hook
  // test reads the cache line that the virtual call reads anyway.
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not since
  bool destroyed_ = false;
  // The hooks the class overrides (HookBits), and above them (kListed) the
  // engine's per-frame lists the component is in now.
  uint8_t hookMask_ = 0;
  static constexpr int kListed = 4;  // listed in hook h's list: bit h << kListed
  GameObject* owner_ = nullptr;
  Handle handle_;
  // The newest sequence this component owns, as a scheduler slot (0: none);
  // the scheduler links the others from it. Kept small: every byte of a
  // component is read again by every frame's Update pass.
  uint32_t firstSequence_ = 0;
  // When it was added, engine-wide: its place in the per-frame lists.
  uint32_t order_ = 0;
};

// A handle to a component, typed as the component is.
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
Ref<T> refOf(const T& c) {
  return Ref<T>(c.handle());
}

}  // namespace bg
