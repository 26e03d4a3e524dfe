#include "platform/anim/animator.h"

#include "platform/content/types.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace bg {

void Animator::SetBool(const std::string& flag, bool value) {
  auto [it, inserted] = flags_.try_emplace(flag, false);
  if (it->second == value) return;  // a flag never set already reads false
  it->second = value;
  if (auto* t = engine().tracer()) t->emit("anim", {{"obj", gameObject().path()}, {"flag", flag}, {"v", value}});
}

bool Animator::GetBool(const std::string& flag) const {
  auto it = flags_.find(flag);
  return it != flags_.end() && it->second;
}

void Animator::enabledChanged() {
  if (auto* t = engine().tracer()) t->emit("animator", {{"obj", gameObject().path()}, {"enabled", enabled()}});
}

// Flags are set by the game at run time, never by content, so there are no fields.
void Animator::Reflect(TypeBuilder<Animator>&) {}

void registerAnimTypes() { Registry::instance().add<Animator>(); }

}  // namespace bg
