#pragma once
// Reading and writing component fields by their registered description, as
// JSON values in the form content files use. The headless runner and other
// tools reach fields through these, and the loader writes plain values with
// the same rules.
//
// All functions take the component by pointer so that static fields can be
// reached with nullptr (FieldInfo::address ignores the component for them);
// the reference overloads are for ordinary fields.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/content/registry.h"

namespace bg {

// A value that does not fit a field. where() is a JSON pointer inside the value
// ("/2" for the third entry of an array, "" for the value itself).
class FieldValueError : public std::invalid_argument {
 public:
  FieldValueError(const std::string& reason, std::string where = {})
      : std::invalid_argument(reason), where_(std::move(where)) {}
  const std::string& where() const { return where_; }

 private:
  std::string where_;
};

// True for the kinds that writeField handles: numbers, booleans, strings,
// vectors, colours and assets (by name). References and calls need a scene to
// resolve against and are the loader's.
bool isPlainKind(FieldKind kind);

// The field's value: numbers, booleans, strings, [x,y,z], [r,g,b,a]; object,
// transform and component references as the referenced object's scene path
// (null when empty or dead); assets by name (null when unset); calls as
// {"target": "/path:Type", "function": ..., "arg": ...} (null when unset);
// arrays as lists.
nlohmann::json readField(Component* c, const FieldInfo& f);
inline nlohmann::json readField(Component& c, const FieldInfo& f) { return readField(&c, f); }

// The object a reference field names (for an array field, entry `index`): an
// object reference names the object, a component or transform reference (or a
// call's target) the object that carries it. The returned handle is empty when
// the reference is empty or dead. nullopt when the field is no reference, or an
// array entry is asked for without an index or outside the array. `index` is
// ignored for fields that are not arrays.
std::optional<Ref<GameObject>> referencedObject(Component* c, const FieldInfo& f, std::optional<size_t> index);
inline std::optional<Ref<GameObject>> referencedObject(Component& c, const FieldInfo& f,
                                                       std::optional<size_t> index = std::nullopt) {
  return referencedObject(&c, f, index);
}

// Sets a field of a plain kind (see isPlainKind) from a JSON value in content
// file form (an array field from a list). Throws FieldValueError when the value
// does not fit or the field is not of a plain kind; the field is unchanged then.
void writeField(Component* c, const FieldInfo& f, const nlohmann::json& value);
inline void writeField(Component& c, const FieldInfo& f, const nlohmann::json& value) { writeField(&c, f, value); }

}  // namespace bg
