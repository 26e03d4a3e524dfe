#pragma once
// Prefab instances: a prefab file holds one object tree; an instance in a scene
// (or in another prefab) copies it, with its own name, tag, active flag,
// transform, extra children and components, and overrides of values inside it.
// The reading itself is part of BlueprintReader (scene_file.h); this header
// holds the grammar of override keys.
#include <optional>
#include <string_view>

namespace bg::content {

// An override key, split:
//   "Child/Sub:TypeName.field"  -> object "Child/Sub", type "TypeName", member "field"
//   ":TypeName.field"           -> the instance root's component
//   "Child/Sub.active"          -> object property (type empty): active, tag,
//                                  position, rotation, scale
// The object path is relative to the instance root ("" or "." is the root; a
// leading "./" is allowed).
struct OverrideKey {
  std::string_view objectPath;
  std::string_view type;
  std::string_view member;
};

// nullopt when the key has none of the forms above.
std::optional<OverrideKey> parseOverrideKey(std::string_view key);

}  // namespace bg::content
