#pragma once
// Generational handles. Every object and component lives in one process-wide
// slot table; a handle is a slot number plus the generation the slot had when
// the handle was made. Destroying the target bumps the generation, so every old
// handle to it stops being live at once, and a reused slot never revives them.
// The table is never reset, so handles kept in statics across scene loads (and
// across engines, in tests) can never alias a newer object.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/kind_of.h"

namespace bg {

struct Handle {
  uint32_t slot = 0;  // 0 is never used: a default handle is empty
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

// Builds what a reserved handle stands for (object.cpp: a DeferredChildren).
void buildDeferredFor(void* maker);

class HandleTable {
 public:
  // Inline and constant-initialised: every Ref lookup goes through here, so it
  // must not cost a call and a guard check, and it exists before any static
  // that might hold a handle is constructed.
  static HandleTable& instance() { return table_; }
  // Takes a slot for `target`; the returned handle is live until release().
  Handle acquire(void* target);
  void release(Handle h);
  // Takes a slot for something not made yet: an object or component of a
  // deferred subtree (object.h, DeferredChildren), which `maker` builds when
  // the handle is first resolved. The slot is taken exactly as acquire()
  // would take it, so handles come out the same as if the target were made now.
  Handle reserve(void* maker);
  // Puts the target made for a reserved handle into its slot.
  void fill(Handle h, void* target);
  // True while the handle is reserved and its target not made.
  bool reserved(Handle h) const {
    return h.slot != 0 && h.slot < count_ && slots_[h.slot].generation == h.generation &&
           (reinterpret_cast<uintptr_t>(slots_[h.slot].target) & kReserved);
  }
  // The target, or nullptr when the handle is empty or dead. A reserved
  // handle's target is built first.
  void* resolve(Handle h) const {
    if (h.slot == 0 || h.slot >= count_) return nullptr;
    const Slot& s = slots_[h.slot];
    if (s.generation != h.generation) return nullptr;
    if (reinterpret_cast<uintptr_t>(s.target) & kReserved) [[unlikely]]
      return buildReserved(h);
    return s.target;
  }

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  struct Storage {
    std::vector<Slot> slots;  // slot 0 is made on the first acquire and never handed out
    std::vector<uint32_t> free;
  };
  // A reserved slot holds its maker's address with the lowest bit set
  // (objects and components are never at odd addresses).
  static constexpr uintptr_t kReserved = 1;
  void* buildReserved(Handle h) const;
  constexpr HandleTable() = default;
  static HandleTable table_;
  // Lookups read only the slots' start and count, kept equal to the storage's
  // vector; the vectors themselves sit behind a pointer made on the first
  // acquire, so the table stays constant-initialised with any standard library
  // (not every one can make a vector at compile time). Never freed: the table
  // lives as long as the process.
  Slot* slots_ = nullptr;
  uint32_t count_ = 0;
  Storage* storage_ = nullptr;
};

constinit inline HandleTable HandleTable::table_;

class GameObject;
class Component;

[[noreturn]] void throwDeadReference(const char* typeName);

// A handle to a GameObject or to a component of type T (or any base of it).
// live() tells whether the target still exists; dereferencing an empty or dead
// handle throws a ContentError.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(Handle h) : handle_(h) {}
  // A handle to a derived component converts to a handle to its base.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Ref(const Ref<U>& other) : handle_(other.handle()) {}

  bool live() const { return HandleTable::instance().resolve(handle_) != nullptr; }
  explicit operator bool() const { return live(); }
  // The target or nullptr; for engine code that tests before use.
  T* tryGet() const {
    void* p = HandleTable::instance().resolve(handle_);
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
      return static_cast<GameObject*>(p);
    else
      return static_cast<T*>(static_cast<Component*>(p));
  }
  // The same target as a handle to a derived type; empty when it is not one.
  template <class U>
  Ref<U> as() const {
    T* p = tryGet();
    return p && isKindOf<U>(*p) ? Ref<U>(handle_) : Ref<U>();
  }
  T* get() const {
    T* p = tryGet();
    if (!p) throwDeadReference(typeid(T).name());
    return p;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }
  bool operator==(const Ref& o) const { return handle_ == o.handle_; }

 private:
  Handle handle_;
};

}  // namespace bg
