#include "platform/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/engine.h"

namespace bg {

Component::~Component() = default;

std::string_view Component::typeName() const {
  // Classes without BG_COMPONENT (helpers in tests) fall back to their C++ name.
  static std::unordered_map<std::string, std::string> cache;
  const char* mangled = typeid(*this).name();
  auto it = cache.find(mangled);
  if (it == cache.end()) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string n = status == 0 && d ? d.get() : mangled;
    if (auto pos = n.rfind("::"); pos != std::string::npos) n = n.substr(pos + 2);
    it = cache.emplace(mangled, n).first;
  }
  return it->second;
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Engine& e = engine();
  if (!owner_->initialized_ || !owner_->activeInHierarchy_ || destroyed_) {
    enabledChanged();
    return;
  }
  if (on) {
    e.activateComponent(*this);
  } else if (enableDelivered_) {
    enableDelivered_ = false;
    e.unlistHooks(*this);
    e.guard(*this, [&] { OnDisable(); });
  }
  enabledChanged();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && awoken_ && !destroyed_ && owner_->activeInHierarchy_;
}

Ref<GameObject> Component::objectRef() const { return owner_->ref(); }

Engine& Component::engine() const { return owner_->engine(); }

void Component::startSequence(Sequence&& s) {
  // An object being destroyed keeps its active flags until it is gone, but
  // nothing may start on it any more: its sequences have been ended.
  if (destroyed_ || owner_->destroyed_ || !owner_->activeInHierarchy_) return;
  engine().scheduler().start(*this, std::move(s));
}

}  // namespace bg
