#pragma once
// Finds what a script names in the running scene: objects (by scene path, by a
// reference field of the first live component of a type, or as the object of
// that component, each with child steps) and the values of fields, statics and
// private fields included, all through the component registry.
#include <string>

#include "platform/core/engine.h"
#include "script.h"

namespace bg {

// An object, or the reason there is none (`why`).
struct FoundObject {
  Ref<GameObject> object;
  std::string why;
  GameObject* get() const { return object.tryGet(); }
};
FoundObject findObject(Engine& engine, const script::ObjectName& name);

// A number, boolean or string read from a field, or the reason it could not be read.
struct FieldValue {
  script::Literal value;  // kind, number/boolean/text
  std::string why;
  bool ok() const { return why.empty(); }
};
FieldValue readValue(Engine& engine, const script::FieldName& name);

// The object that a (non-array) reference field of `component` names; empty
// when the field is missing, not a reference, or refers to nothing.
Ref<GameObject> objectInField(Component& component, const std::string& field);

// Whether the literal equals the value (numbers within 1e-3).
bool sameValue(const script::Literal& found, const script::Literal& wanted);
// A value as a person reads it: 3, 0.25, true, "text".
std::string showValue(const script::Literal& v);

}  // namespace bg
