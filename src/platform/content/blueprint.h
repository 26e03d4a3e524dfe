#pragma once
// A scene as read from its files, before any object exists: every object with
// its components and the values to give their fields, prefab instances
// expanded and their overrides applied. Values stay JSON (pointing into the
// parsed files) until the objects are created and references can resolve.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/registry.h"
#include "platform/content/source.h"
#include "platform/core/math.h"

namespace bg::content {

struct Node;

// One field value to set: written at `place`; paths in it that start with "./"
// are relative to `scope` (the root of the prefab instance the value was written
// in; nullptr for the scene itself).
struct Assignment {
  const FieldInfo* field = nullptr;
  const Json* value = nullptr;
  Place place;
  const Node* scope = nullptr;
};

struct ComponentNode {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  Place place;
  std::vector<Assignment> fields;
  // Filled in when the component is made or reserved (deferred_subtree.h).
  Handle handle;
  // The field's assignment, so an override replaces what the prefab wrote.
  Assignment* find(const FieldInfo* f) {
    for (auto& a : fields)
      if (a.field == f) return &a;
    return nullptr;
  }
};

struct Node {
  std::string_view name;
  std::string_view tag = "Untagged";
  bool active = true;
  std::optional<Vec3> position, rotation, scale;  // rotation: Euler angles in degrees
  Place place;
  std::vector<ComponentNode> components;
  std::vector<Node*> children;

  // Filled in when the scene is made: the object (nullptr while it is held
  // back in a deferred subtree), its handle (reserved while held back) and path.
  GameObject* object = nullptr;
  Handle handle;
  std::string path;  // "/Stops/Stop1"
};

}  // namespace bg::content
