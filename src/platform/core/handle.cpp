#include "platform/core/handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace bg {

Handle HandleTable::acquire(void* target) {
  if (slots_.empty()) slots_.resize(1);  // slot 0 stands for "no target"
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].target = target;
  return Handle{slot, slots_[slot].generation};
}

void HandleTable::release(Handle h) {
  if (resolve(h) == nullptr) return;
  Slot& s = slots_[h.slot];
  s.target = nullptr;
  ++s.generation;
  free_.push_back(h.slot);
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
