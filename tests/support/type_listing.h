#pragma once
// How registration tests list a registered type: its fields as "name: type"
// (with "static " for statics, the referenced type for component and asset
// references and "[]" for arrays, so a wrong type shows as plainly as a wrong
// name) and its command names, both in declared order. The listing is read
// from the registry's schema, the same data `busgame schema` gives the level
// tools, so the tests check what the tools see.
#include <string>
#include <vector>

#include "platform/content/registry.h"
#include "platform/content/schema.h"

namespace bg::testing_support {

using Names = std::vector<std::string>;

// The schema entry of a registered type.
inline nlohmann::json schemaOf(const TypeInfo& t) {
  const nlohmann::json schema = registrySchema(Registry::instance());
  for (const nlohmann::json& type : schema["types"])
    if (type["name"] == t.name) return type;
  return nlohmann::json::object();
}

inline Names fieldNames(const TypeInfo& t) {
  Names out;
  for (const nlohmann::json& f : schemaOf(t).value("fields", nlohmann::json::array()))
    out.push_back((f.value("static", false) ? "static " : "") + f["name"].get<std::string>() + ": " +
                  f["type"].get<std::string>() + (f.value("array", false) ? "[]" : ""));
  return out;
}

inline Names commandNames(const TypeInfo& t) {
  Names out;
  for (const nlohmann::json& c : schemaOf(t).value("commands", nlohmann::json::array())) out.push_back(c["name"]);
  return out;
}

}  // namespace bg::testing_support
