#pragma once
// The registry as data: every registered component type with its fields
// (kind, element type, array, static, limits, the selection value that
// indexes it) and its commands, as the JSON that `busgame schema` prints and
// the level tools check the keys they write against:
//
//   {"types": [{"name": "Rigidbody", "onePerObject": true,
//               "fields": [{"name": "mass", "kind": "Float", "min": 0, "minOpen": true}, ...],
//               "commands": [{"name": "...", "arg": "String", "words": ["Skip"]}]}, ...]}
//
// Types come in name order, fields and commands in declared order. A field's
// "type" is its element type as scenes write it: the kind, or for a component
// or asset reference the referenced type or asset kind; "array" and "static"
// appear only when true, limits and "indexedBy" only when set.
#include <nlohmann/json.hpp>

#include "platform/content/registry.h"

namespace bg {

nlohmann::json registrySchema(const Registry& registry);

// The name of a field kind ("Int", "Object", ...).
const char* fieldKindName(FieldKind kind);

}  // namespace bg
