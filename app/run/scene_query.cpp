/*
 * Resolves the names in a script against the scene as it is at the moment of the call; nothing is
 * cached here. For a field, findObject() and readValue() both call holderOf() to get the field and
 * its component, then inside() to check the index, and only then read the field. Failures come
 * back as text in `why`, which callers test before using the result. sameValue() and showValue()
 * then compare and print the literals.
 */
#include "scene_query.h"

#include <cmath>
#include <cstdio>

#include "platform/content/field_value.h"
#include "platform/content/registry.h"

namespace bg {

namespace {

// TYPE.FIELD and the component that holds it (nullptr for statics), or why not.
struct Holder {
  const FieldInfo* field = nullptr;
  Component* component = nullptr;
  // Empty when the holder is usable. A null `component` alone is no failure, since a static field
  // has none.
  std::string why;
};

Holder holderOf(Engine& engine, const std::string& type, const std::string& field) {
  Holder h;
  const TypeInfo* t = Registry::instance().find(type);
  h.field = t ? t->field(field) : nullptr;
  if (!h.field) {
    h.why = "no field " + type + "." + field;
  } else if (!h.field->isStatic) {
    // Only an instance field needs a live component, so a static can be read even when no object
    // carries the type.
    h.component = engine.findComponentByType(type);
    if (!h.component) h.why = "no live " + type + " component";
  }
  return h;
}

// Whether an array index is inside the field; sets `why` when it is not.
bool inside(const Holder& h, const std::string& type, std::optional<int> index, std::string& why) {
  // A plain field has no entries to check, so it passes whatever `index` holds.
  if (!h.field->isArray) return true;
  const size_t n = h.field->size(h.field->address(h.component));
  // With 3 entries, 0 to 2 pass and 3 is refused. A missing index is refused too, and the message
  // shows it as -1.
  if (index && *index >= 0 && static_cast<size_t>(*index) < n) return true;
  why = type + "." + h.field->name + " has " + std::to_string(n) + " entries, no entry " +
        std::to_string(index.value_or(-1));
  return false;
}

}  // namespace

FoundObject findObject(Engine& engine, const script::ObjectName& name) {
  FoundObject found;
  switch (name.kind) {
    case script::ObjectName::Kind::Path:
      found.object = engine.findByPath(name.path);
      if (!found.object.live()) found.why = "no object at " + name.path;
      break;
    case script::ObjectName::Kind::Component:
      if (Component* c = engine.findComponentByType(name.type))
        found.object = c->objectRef();
      else
        found.why = "no live " + name.type + " component";
      break;
    case script::ObjectName::Kind::Field: {
      const Holder h = holderOf(engine, name.type, name.field);
      if (!h.why.empty()) {
        found.why = h.why;
        break;
      }
      if (!inside(h, name.type, name.index, found.why)) break;
      std::optional<size_t> index;
      if (name.index) index = static_cast<size_t>(*name.index);
      // A field that yields no reference is folded into an empty one, so the live() test below
      // covers that case, an unset reference and a destroyed object alike.
      found.object = referencedObject(h.component, *h.field, index).value_or(Ref<GameObject>());
      if (!found.object.live()) {
        std::string entry = name.type + "." + name.field;
        if (name.index) entry += "[" + std::to_string(*name.index) + "]";
        found.why = entry + " refers to nothing (never set, or destroyed)";
      }
      break;
    }
  }
  // The child steps dereference the object, so a failed lookup has to leave before them.
  if (!found.why.empty()) return found;
  // Each step starts from the object the last one reached: `/#2/#0` takes the third child, then
  // that child's first. A failed step clears the object, so no halfway result is returned.
  for (int i : name.children) {
    GameObject& o = *found.object.get();
    if (i >= o.childCount()) {
      found.why = o.path() + " has " + std::to_string(o.childCount()) + " children, no child #" + std::to_string(i);
      found.object.reset();
      return found;
    }
    found.object = o.children()[static_cast<size_t>(i)]->ref();
  }
  return found;
}

FieldValue readValue(Engine& engine, const script::FieldName& name) {
  FieldValue out;
  const Holder h = holderOf(engine, name.type, name.field);
  if (!h.why.empty()) {
    out.why = h.why;
    return out;
  }
  if (!inside(h, name.type, name.index, out.why)) return out;
  nlohmann::json v = readField(h.component, *h.field);
  // Dereferencing the index is sound because inside() lets an array field through only when an
  // index was given.
  if (h.field->isArray) v = v.at(static_cast<size_t>(*name.index));
  script::Literal& l = out.value;
  if (v.is_number()) {
    l.kind = script::Literal::Kind::Number;
    l.number = v.get<double>();
  } else if (v.is_boolean()) {
    l.kind = script::Literal::Kind::Bool;
    l.boolean = v.get<bool>();
  } else if (v.is_string() || (v.is_null() && h.field->kind == FieldKind::Asset)) {
    l.kind = script::Literal::Kind::String;  // an unset asset reads as ""
    l.text = v.is_string() ? v.get<std::string>() : "";
  } else {
    out.why = name.text + " is not a number, boolean or string field";
  }
  return out;
}

// Reads from the component passed in, not from the first live one of its type. An array field
// gives an empty result, as there is no index to choose an entry.
Ref<GameObject> objectInField(Component& component, const std::string& field) {
  const TypeInfo* t = Registry::instance().typeOf(component);
  const FieldInfo* f = t ? t->field(field) : nullptr;
  if (!f || f->isArray) return {};
  return referencedObject(component, *f).value_or(Ref<GameObject>());
}

// Kinds must match first, so the number 1 does not equal true. For numbers, 0.3004 matches 0.3 but
// 0.302 does not.
bool sameValue(const script::Literal& found, const script::Literal& wanted) {
  if (found.kind != wanted.kind) return false;
  switch (found.kind) {
    case script::Literal::Kind::Number:
      return std::fabs(found.number - wanted.number) <= 1e-3;
    case script::Literal::Kind::Bool:
      return found.boolean == wanted.boolean;
    case script::Literal::Kind::String:
      return found.text == wanted.text;
  }
  return false;
}

std::string showValue(const script::Literal& v) {
  switch (v.kind) {
    case script::Literal::Kind::Number: {
      char buf[64];
      // Whole numbers print in full, as %.6g would turn 1234567 into 1.23457e+06. The 1e15 bound
      // keeps %.0f well within `buf`, and it sends infinities and NaN to the other branch.
      if (std::fabs(v.number) < 1e15 && v.number == std::floor(v.number))
        std::snprintf(buf, sizeof buf, "%.0f", v.number);
      else
        std::snprintf(buf, sizeof buf, "%.6g", v.number);
      return buf;
    }
    case script::Literal::Kind::Bool:
      return v.boolean ? "true" : "false";
    case script::Literal::Kind::String:
      // The quotes tell the text "3" from the number 3 and make an empty text visible.
      return "\"" + v.text + "\"";
  }
  return "";
}

}  // namespace bg
