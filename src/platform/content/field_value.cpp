/*
 * Converts component fields to JSON and back, using FieldInfo for the address, kind and array
 * access of the storage. Both readers work the same way: find the storage, then pass the value, or
 * the chosen array elements, to a helper that switches on the kind and casts the raw pointer.
 * Those casts hold only while the kind matches the type really stored there. Writing is handed to
 * content::writePlainValue.
 */
#include "platform/content/field_value.h"

#include <charconv>
#include <cstdlib>

#include "platform/content/value_convert.h"
#include "platform/core/object.h"

namespace bg {

using nlohmann::json;

namespace {

// A float as JSON in its shortest exact form, so 0.1f reads back as 0.1.
json floatJson(float x) {
  char buf[32];
  // to_chars writes no terminator, which strtod needs; the shortest form of a float is far below
  // 32 characters, so there is room to add one.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  if (ec != std::errc()) return static_cast<double>(x);
  *end = '\0';
  // Parsed as a double on purpose: the text "0.1" gives the double 0.1, while casting 0.1f would
  // give 0.10000000149011612.
  return std::strtod(buf, nullptr);
}

std::string objectPath(const GameObject* o) { return o ? o->path() : std::string(); }

json pathOrNull(const GameObject* o) { return o ? json(o->path()) : json(nullptr); }

const Component* componentOf(const FieldInfo& f, void* storage) {
  return Ref<Component>(f.getHandle(storage)).tryGet();
}

json readElement(const FieldInfo& f, void* p) {
  switch (f.kind) {
    case FieldKind::Int: return *static_cast<int32_t*>(p);
    case FieldKind::Float: return floatJson(*static_cast<float*>(p));
    case FieldKind::Bool: return *static_cast<bool*>(p);
    case FieldKind::String: return *static_cast<std::string*>(p);
    case FieldKind::Vec3: {
      const Vec3& v = *static_cast<Vec3*>(p);
      return json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)});
    }
    case FieldKind::Color: {
      const Color& c = *static_cast<Color*>(p);
      return json::array({floatJson(c.r), floatJson(c.g), floatJson(c.b), floatJson(c.a)});
    }
    case FieldKind::Object: return pathOrNull(static_cast<Ref<GameObject>*>(p)->tryGet());
    case FieldKind::Transform: return pathOrNull(static_cast<TransformRef*>(p)->object().tryGet());
    case FieldKind::Component: {
      const Component* c = componentOf(f, p);
      return pathOrNull(c ? &c->gameObject() : nullptr);
    }
    case FieldKind::Asset: {
      const Asset* a = f.getAsset(p);
      return a ? json(a->name) : json(nullptr);
    }
    case FieldKind::Call: {
      const Call& call = *static_cast<Call*>(p);
      if (call == Call{}) return nullptr;  // no binding at all
      // A call that has a function but an empty or dead target still reads as an object, with
      // "target" null, so it stays distinct from an unset call.
      const Component* target = call.target.tryGet();
      json target_json = target ? json(objectPath(&target->gameObject()) + ":" + std::string(target->typeName()))
                                : json(nullptr);
      return json{{"target", target_json}, {"function", call.function}, {"arg", call.argument}};
    }
  }
  return nullptr;
}

std::optional<Ref<GameObject>> objectOfElement(const FieldInfo& f, void* p) {
  auto carrier = [](const Component* c) { return c ? c->objectRef() : Ref<GameObject>(); };
  switch (f.kind) {
    // Testing live() first means a dead reference comes back as a fresh empty Ref, not as the
    // stale handle.
    case FieldKind::Object: return static_cast<Ref<GameObject>*>(p)->live() ? *static_cast<Ref<GameObject>*>(p)
                                                                             : Ref<GameObject>();
    case FieldKind::Transform: return static_cast<TransformRef*>(p)->live() ? static_cast<TransformRef*>(p)->object()
                                                                             : Ref<GameObject>();
    case FieldKind::Component: return carrier(componentOf(f, p));
    case FieldKind::Call: return carrier(static_cast<Call*>(p)->target.tryGet());
    default: return std::nullopt;
  }
}

}  // namespace

// A kind added later counts as not plain until it is listed here.
bool isPlainKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int:
    case FieldKind::Float:
    case FieldKind::Bool:
    case FieldKind::String:
    case FieldKind::Vec3:
    case FieldKind::Color:
    case FieldKind::Asset: return true;
    default: return false;
  }
}

json readField(Component* c, const FieldInfo& f) {
  void* storage = f.address(c);
  if (!f.isArray) return readElement(f, storage);
  json out = json::array();
  const size_t n = f.size(storage);
  for (size_t i = 0; i < n; ++i) out.push_back(readElement(f, f.element(storage, i)));
  return out;
}

std::optional<Ref<GameObject>> referencedObject(Component* c, const FieldInfo& f, std::optional<size_t> index) {
  // The kind is tested before the storage is touched, so other fields never reach the element
  // code.
  switch (f.kind) {
    case FieldKind::Object:
    case FieldKind::Transform:
    case FieldKind::Component:
    case FieldKind::Call: break;
    default: return std::nullopt;
  }
  void* storage = f.address(c);
  if (!f.isArray) return objectOfElement(f, storage);
  // The index is unsigned, so one upper test is enough: with three entries 2 is the last accepted.
  if (!index || *index >= f.size(storage)) return std::nullopt;
  return objectOfElement(f, f.element(storage, *index));
}

// Both passes must get the same field and value, since the first one vouches for the second.
void writeField(Component* c, const FieldInfo& f, const json& value) {
  content::writePlainValue(f, nullptr, value);  // check everything first: a bad value changes nothing
  content::writePlainValue(f, f.address(c), value);
}

}  // namespace bg
