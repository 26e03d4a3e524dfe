#pragma once
// Plain field values from JSON, with the checks content needs: integers that
// fit in 32 bits, finite numbers, [x, y, z], [r, g, b(, a)], asset names that
// exist. Templates over the JSON type, because the loader reads its own
// arena-backed documents and tools pass ordinary nlohmann::json.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/content/field_value.h"

namespace bg::content {

template <class J>
std::string describeValue(const J& v) {
  switch (v.type()) {
    case J::value_t::null: return "null";
    case J::value_t::object: return "an object";
    case J::value_t::array: return "a list of " + std::to_string(v.size());
    case J::value_t::string: return "the string " + v.dump();
    case J::value_t::boolean: return v.template get<bool>() ? "true" : "false";
    default: return v.dump();
  }
}

template <class J>
int32_t toInt(const J& v) {
  if (v.is_number_unsigned()) {
    if (v.template get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw FieldValueError("integer " + v.dump() + " is out of range (a 32-bit integer)");
    return static_cast<int32_t>(v.template get<uint64_t>());
  }
  if (v.is_number_integer()) {
    const int64_t x = v.template get<int64_t>();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
      throw FieldValueError("integer " + v.dump() + " is out of range (a 32-bit integer)");
    return static_cast<int32_t>(x);
  }
  throw FieldValueError("expected an integer, got " + describeValue(v));
}

// Why a value is no float; apart from toFloat so that the common path stays small.
template <class J>
[[noreturn, gnu::noinline]] void refuseFloat(const J& v) {
  if (!v.is_number()) throw FieldValueError("expected a number, got " + describeValue(v));
  throw FieldValueError("number " + v.dump() + " is out of range");
}

// A number as get<double>() gives it, read straight from the value; false
// for anything else.
template <class J>
inline bool numberValue(const J& v, double& d) {
  if (const auto* fl = v.template get_ptr<const typename J::number_float_t*>())
    d = *fl;
  else if (const auto* in = v.template get_ptr<const typename J::number_integer_t*>())
    d = static_cast<double>(*in);
  else if (const auto* un = v.template get_ptr<const typename J::number_unsigned_t*>())
    d = static_cast<double>(*un);
  else
    return false;
  return true;
}

template <class J>
inline float toFloat(const J& v) {
  double d;
  if (!numberValue(v, d)) refuseFloat(v);
  const float x = static_cast<float>(d);
  if (!std::isfinite(x)) refuseFloat(v);
  return x;
}

// Element i of a list of numbers; a fault names the element.
template <class J>
inline float numberAt(const J& v, size_t i) {
  try {
    return toFloat(v[i]);
  } catch (const FieldValueError& e) {
    throw FieldValueError(e.what(), "/" + std::to_string(i));
  }
}

// [x, y, z] of finite numbers (within `limits`, when given), read in one go
// (a scene holds tens of thousands); false for anything else, which toVec3
// and checkLimits then refuse with their message.
template <class J>
inline bool fittingVec3(const J& v, const FieldLimits* limits, Vec3& out) {
  const auto* list = v.template get_ptr<const typename J::array_t*>();
  if (!list || list->size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    double d;
    if (!numberValue((*list)[i], d)) return false;
    const float x = static_cast<float>(d);
    if (!std::isfinite(x) || (limits && !limits->admits(x))) return false;
    out[i] = x;
  }
  return true;
}

template <class J>
Vec3 toVec3(const J& v) {
  if (Vec3 out; fittingVec3(v, nullptr, out)) return out;
  if (!v.is_array() || v.size() != 3) throw FieldValueError("expected [x, y, z], got " + describeValue(v));
  return Vec3(numberAt(v, 0), numberAt(v, 1), numberAt(v, 2));
}

template <class J>
Color toColor(const J& v) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4))
    throw FieldValueError("expected a colour [r, g, b] or [r, g, b, a], got " + describeValue(v));
  return Color{numberAt(v, 0), numberAt(v, 1), numberAt(v, 2), v.size() == 4 ? numberAt(v, 3) : 1.0f};
}

// A number against the field's declared limits; `part` (from 0) is the
// coordinate of a vector, -1 for a number.
[[noreturn, gnu::noinline]] inline void refuseLimits(const FieldInfo& f, double x, int part) {
  throw FieldValueError(f.name + " " + f.limits.check(x), part < 0 ? std::string() : "/" + std::to_string(part));
}
inline void checkLimits(const FieldInfo& f, double x, int part = -1) {
  if (!f.limits.admits(x)) refuseLimits(f, x, part);
}

// One value of a plain kind into element storage `p` (nullptr: only check).
template <class J>
void writePlainElement(const FieldInfo& f, void* p, const J& v) {
  switch (f.kind) {
    case FieldKind::Int: {
      const int32_t x = toInt(v);
      checkLimits(f, x);
      if (p) *static_cast<int32_t*>(p) = x;
      return;
    }
    case FieldKind::Float: {
      const float x = toFloat(v);
      checkLimits(f, x);
      if (p) *static_cast<float*>(p) = x;
      return;
    }
    case FieldKind::Bool:
      if (!v.is_boolean()) throw FieldValueError("expected true or false, got " + describeValue(v));
      if (p) *static_cast<bool*>(p) = v.template get<bool>();
      return;
    case FieldKind::String:
      if (!v.is_string()) throw FieldValueError("expected a string, got " + describeValue(v));
      if (p) *static_cast<std::string*>(p) = v.template get_ref<const std::string&>();
      return;
    case FieldKind::Vec3: {
      Vec3 x;
      if (!fittingVec3(v, &f.limits, x)) {
        x = toVec3(v);
        // The place of a part is spelt only for a field that has limits.
        if (f.limits.min || f.limits.max)
          for (int i = 0; i < 3; ++i) checkLimits(f, x[i], i);
      }
      if (p) *static_cast<Vec3*>(p) = x;
      return;
    }
    case FieldKind::Color: {
      const Color x = toColor(v);
      if (p) *static_cast<Color*>(p) = x;
      return;
    }
    case FieldKind::Asset: {
      const Asset* a = nullptr;
      if (!v.is_null()) {
        if (!v.is_string()) throw FieldValueError("expected a " + f.refType + " asset name, got " + describeValue(v));
        const std::string& name = v.template get_ref<const std::string&>();
        a = AssetLibrary::instance().find(f.refType, name);
        if (!a) throw FieldValueError("no " + f.refType + " asset named \"" + name + "\"");
      }
      if (p) f.setAsset(p, a);
      return;
    }
    default: throw FieldValueError("field \"" + f.name + "\" is a reference, not a plain value");
  }
}

// An array's length against the field's declared limit.
inline void checkEntries(const FieldInfo& f, size_t n) {
  if (f.limits.maxEntries && n > *f.limits.maxEntries)
    throw FieldValueError(f.name + " may have at most " + std::to_string(*f.limits.maxEntries) + " entries, not " +
                          std::to_string(n));
}

// A plain value (a list for an array field) into field storage (FieldInfo::
// address); with nullptr storage it only checks. Throws FieldValueError.
template <class J>
void writePlainValue(const FieldInfo& f, void* storage, const J& v) {
  if (!isPlainKind(f.kind)) throw FieldValueError("field \"" + f.name + "\" is a reference, not a plain value");
  if (!f.isArray) return writePlainElement(f, storage, v);
  if (!v.is_array()) throw FieldValueError("expected a list, got " + describeValue(v));
  checkEntries(f, v.size());
  std::byte* first = nullptr;
  if (storage) {
    f.resize(storage, v.size());
    if (v.size() > 0) first = static_cast<std::byte*>(f.element(storage, 0));
  }
  const auto& list = v.template get_ref<const typename J::array_t&>();
  for (size_t i = 0; i < list.size(); ++i) {
    // Lists of [x, y, z] (a renderer's parts) are most of a scene's values.
    if (Vec3 x; f.kind == FieldKind::Vec3 && fittingVec3(list[i], &f.limits, x)) {
      if (first) *reinterpret_cast<Vec3*>(first + i * f.elementSize) = x;
      continue;
    }
    try {
      writePlainElement(f, first ? first + i * f.elementSize : nullptr, list[i]);
    } catch (const FieldValueError& e) {
      throw FieldValueError(e.what(), "/" + std::to_string(i) + e.where());
    }
  }
}

}  // namespace bg::content
