#pragma once
// How registration tests list a registered type: its fields as "name: type"
// (with "static " for statics, the referenced type for component and asset
// references and "[]" for arrays, so a wrong type shows as plainly as a wrong
// name) and its command names, both in declared order.
#include <string>
#include <vector>

#include "platform/content/registry.h"

namespace bg::testing_support {

using Names = std::vector<std::string>;

inline std::string describe(const FieldInfo& f) {
  static const char* const kinds[] = {"Int",    "Float",     "Bool",      "String", "Vec3", "Color",
                                      "Object", "Transform", "Component", "Asset",  "Call"};
  std::string type = kinds[static_cast<int>(f.kind)];
  if (!f.refType.empty()) type = f.refType;
  return (f.isStatic ? "static " : "") + f.name + ": " + type + (f.isArray ? "[]" : "");
}

inline Names fieldNames(const TypeInfo& t) {
  Names out;
  for (const auto& f : t.fields) out.push_back(describe(f));
  return out;
}

inline Names commandNames(const TypeInfo& t) {
  Names out;
  for (const auto& c : t.commands) out.push_back(c.name);
  return out;
}

}  // namespace bg::testing_support
