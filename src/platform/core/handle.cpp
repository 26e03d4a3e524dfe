#include "platform/core/handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bg {

Handle HandleTable::reserve(void* maker) {
  return acquire(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(maker) | kReserved));
}

void HandleTable::fill(Handle h, void* target) { slots_[h.slot].target = target; }

void* HandleTable::buildReserved(Handle h) const {
  const Slot& s = slots_[h.slot];
  void* maker = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(s.target) & ~kReserved);
  buildDeferredFor(maker);
  // Still reserved: the maker is building right now (it resolves nothing of
  // its own on the way), so there is no target yet.
  const Slot& after = slots_[h.slot];
  if (after.generation != h.generation || (reinterpret_cast<uintptr_t>(after.target) & kReserved)) return nullptr;
  return after.target;
}

Handle HandleTable::acquire(void* target) {
  if (!storage_) {
    storage_ = new Storage;
    storage_->slots.resize(1);  // slot 0 stands for "no target"
  }
  std::vector<Slot>& slots = storage_->slots;
  uint32_t slot;
  if (!storage_->free.empty()) {
    slot = storage_->free.back();
    storage_->free.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[slot].target = target;
  slots_ = slots.data();
  count_ = static_cast<uint32_t>(slots.size());
  return Handle{slot, slots[slot].generation};
}

void HandleTable::release(Handle h) {
  // Not resolve(): releasing a reserved handle must not build its target.
  if (h.slot == 0 || h.slot >= count_ || slots_[h.slot].generation != h.generation || !slots_[h.slot].target) return;
  Slot& s = slots_[h.slot];
  s.target = nullptr;
  ++s.generation;
  storage_->free.push_back(h.slot);
}

void throwDeadReference(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              std::free);
  std::string type = status == 0 && name ? name.get() : mangled;
  // The class name as content and the registry spell it: no namespaces
  // (a template's arguments keep theirs).
  const size_t bracket = type.find('<');
  const size_t colons = type.rfind("::", bracket == std::string::npos ? std::string::npos : bracket);
  if (colons != std::string::npos) type = type.substr(colons + 2);
  throw ContentError("missing " + type + " reference");
}

}  // namespace bg
