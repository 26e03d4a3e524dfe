#pragma once
// Turns a blueprint into engine objects, in two passes: create() makes every
// object and component and sets plain values; resolve() then sets every
// reference, so a value may name an object that comes later in the file.
// Nothing wakes here: the engine wakes the new objects at its next lifecycle
// pass, when the whole file is in place.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/blueprint.h"

namespace bg {
class Engine;
}

namespace bg::content {

class SceneBuilder {
 public:
  explicit SceneBuilder(Engine& e) : e_(e) {}

  // Pass 1: the objects of `roots` at the scene root, with their children,
  // components and plain values. `nodeCount` sizes the path index. Throws LoadError.
  void create(const std::vector<Node*>& roots, size_t nodeCount);
  // Pass 2: references and calls; static fields last, once everything else
  // fitted. Throws LoadError.
  void resolve();
  // After resolve(): every array declared indexedBy a selection value that the
  // content writes holds an entry at that value's index. Throws LoadError at
  // the array.
  void checkSelections() const;
  // Destroys every object create() made (they never woke, so no callbacks run).
  void undo();

 private:
  struct Pending {
    Component* component;  // nullptr for statics
    const Assignment* assignment;
  };

  void createNode(Node& n, Node* parent);
  // Writes (or with nullptr storage only checks) a reference or call value.
  void assignReference(const Assignment& a, void* storage);
  void assignElement(const Assignment& a, void* p, const Json& v, long index);
  GameObject& resolveObject(std::string_view written, const Assignment& a, long index, std::string_view key);
  Component& resolveComponent(std::string_view written, const Assignment& a, long index);
  Call resolveCall(const Json& v, const Assignment& a, long index);
  [[noreturn]] void failAt(const Assignment& a, long index, std::string_view key, const std::string& reason);

  Engine& e_;
  std::unordered_map<std::string_view, GameObject*> byPath_;  // keys point into Node::path
  std::vector<GameObject*> created_;                           // top-level objects made
  std::vector<Pending> references_;
  std::vector<Pending> statics_;
  struct Indexed {
    Component* component;
    const ComponentNode* node;
  };
  std::vector<Indexed> indexed_;  // components with arrays indexed by a selection value
};

}  // namespace bg::content
