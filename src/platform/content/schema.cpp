/*
 * Turns the component registry into one JSON document. registrySchema walks the types and builds a
 * field list and a command list for each, with fieldSchema and argName translating the single
 * entries. It only reads the registry, and the result holds no pointers into it.
 */
#include "platform/content/schema.h"

namespace bg {

const char* fieldKindName(FieldKind kind) {
  // Indexed by the enum's numeric value, so the order here must follow FieldKind, and a new kind
  // needs its name at the same position.
  static const char* const names[] = {"Int",    "Float",     "Bool",      "String", "Vec3", "Color",
                                      "Object", "Transform", "Component", "Asset",  "Call"};
  return names[static_cast<int>(kind)];
}

namespace {

nlohmann::json fieldSchema(const FieldInfo& f) {
  nlohmann::json j = {{"name", f.name}, {"kind", fieldKindName(f.kind)}};
  // A Component field that refers to Rigidbody gets kind "Component" and type "Rigidbody"; a plain
  // Int gets "Int" for both.
  j["type"] = f.refType.empty() ? fieldKindName(f.kind) : f.refType;
  if (f.isArray) j["array"] = true;
  if (f.isStatic) j["static"] = true;
  const FieldLimits& l = f.limits;
  if (l.min) {
    j["min"] = *l.min;
    if (l.minOpen) j["minOpen"] = true;
  }
  if (l.max) {
    j["max"] = *l.max;
    if (l.maxOpen) j["maxOpen"] = true;
  }
  if (l.maxEntries) j["maxEntries"] = *l.maxEntries;
  if (!f.indexedBy.empty()) j["indexedBy"] = f.indexedBy;
  return j;
}

const char* argName(CommandInfo::Arg a) {
  switch (a) {
    case CommandInfo::Arg::String:
      return "String";
    case CommandInfo::Arg::Int:
      return "Int";
    case CommandInfo::Arg::None:
      break;
  }
  return "None";
}

}  // namespace

nlohmann::json registrySchema(const Registry& registry) {
  nlohmann::json types = nlohmann::json::array();
  for (const auto& [name, t] : registry.types()) {
    // Made as arrays explicitly, because a default json value is null and a type without commands
    // would then show null instead of [].
    nlohmann::json fields = nlohmann::json::array(), commands = nlohmann::json::array();
    for (const FieldInfo& f : t.fields) fields.push_back(fieldSchema(f));
    for (const CommandInfo& c : t.commands) {
      nlohmann::json cj = {{"name", c.name}, {"arg", argName(c.arg)}};
      if (!c.words.empty()) cj["words"] = c.words;
      commands.push_back(std::move(cj));
    }
    nlohmann::json tj = {{"name", name}, {"fields", std::move(fields)}, {"commands", std::move(commands)}};
    if (t.onePerObject) tj["onePerObject"] = true;
    types.push_back(std::move(tj));
  }
  return {{"types", std::move(types)}};
}

}  // namespace bg
