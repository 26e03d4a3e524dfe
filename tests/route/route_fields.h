#pragma once
// Reaches a component's registered field by name, as scripts and tools do,
// so the tests can read and set private countdown values.
#include <stdexcept>
#include <string>

#include "game_types.h"
#include "platform/content/registry.h"

namespace bg::routetest {

template <class T>
T& FieldOf(Component& c, const std::string& name) {
  registerRouteTypes();
  const TypeInfo* type = Registry::instance().typeOf(c);
  const FieldInfo* f = type ? type->field(name) : nullptr;
  if (!f) throw std::logic_error("no field " + name);
  return *static_cast<T*>(f->address(&c));
}

}  // namespace bg::routetest
