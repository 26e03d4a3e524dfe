#pragma once
// Turns a blueprint into engine objects, in two passes: create() makes every
// object and component and sets plain values; resolve() then sets every
// reference, so a value may name an object that comes later in the file.
// Nothing wakes here: the engine wakes the new objects at its next lifecycle
// pass, when the whole file is in place.
//
// Deferred subtrees. An object list declared deferUnselected (registry.h)
// names, besides the entry the selection value picks, inactive objects whose
// children create() does not make: it reserves their handles and per-frame
// places in scene order, exactly where making them would have taken them,
// and hands their blueprint to the object (deferred_subtree.h), which builds
// them when first reached. Everything in them is checked as made objects are
// (plain values, types, one-per-object, references, selections), and their
// references are resolved to handles here, so a fault in a level not played
// fails the load with its place, and a reference into one is a handle that
// builds it when used.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/content/blueprint.h"
#include "platform/content/deferred_subtree.h"

namespace bg {
class Engine;
}

namespace bg::content {

class SceneBuilder {
 public:
  // `keep` holds the blueprint alive for deferred subtrees; without it
  // everything is made at once.
  explicit SceneBuilder(Engine& e, std::shared_ptr<const void> keep = {}) : e_(e), keep_(std::move(keep)) {}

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
    Component* component;  // nullptr for statics and for parts of a deferred subtree
    const Assignment* assignment;
    DeferredSubtree* deferred = nullptr;  // set for a part's component
    uint32_t part = 0;
    uint32_t index = 0;  // the component's index on its part
  };
  // What a path names: a node of this file (made or deferred) or an object
  // made before it.
  struct Target {
    Handle handle;
    GameObject* object = nullptr;  // nullptr: a deferred node
    const Node* node = nullptr;    // nullptr: an object from before this file
    std::string path() const;
  };

  void indexNode(Node& n, const Node* parent);
  void markDeferred();
  void createNode(Node& n, Node* parent);
  void createComponents(Node& n, GameObject& o);
  // Fails when component k of `n` is a second one of a type an object carries once.
  void checkOnePerObject(const Node& n, size_t k) const;
  void reserveNode(Node& n, uint32_t parent, DeferredSubtree& d);
  void checkFields(const ComponentNode& cn, Component* c, DeferredSubtree* d, uint32_t part, uint32_t index);
  // Writes (or with nullptr storage only checks) a reference or call value;
  // `kept` receives the resolved elements.
  void assignReference(const Assignment& a, void* storage, std::vector<ResolvedElement>* kept);
  ResolvedElement resolveElement(const Assignment& a, const Json& v, long index);
  Target resolveObject(std::string_view written, const Assignment& a, long index, std::string_view key);
  Handle resolveComponent(std::string_view written, const Assignment& a, long index);
  Call resolveCall(const Json& v, const Assignment& a, long index);
  [[noreturn]] void failAt(const Assignment& a, long index, std::string_view key, const std::string& reason);

  Engine& e_;
  std::shared_ptr<const void> keep_;
  std::unordered_map<std::string_view, Node*> byPath_;  // keys point into Node::path
  std::vector<Node*> allNodes_;                        // every node, scene order
  std::unordered_set<const Node*> deferred_;            // nodes whose children wait
  std::vector<GameObject*> created_;                    // top-level objects made
  std::vector<Pending> references_;
  std::vector<Pending> statics_;
  struct Indexed {
    Component* component;  // nullptr: a deferred part's
    const ComponentNode* node;
  };
  std::vector<Indexed> indexed_;  // components with arrays indexed by a selection value
};

}  // namespace bg::content
