#pragma once
// An inactive subtree of a scene kept as its blueprint until something reaches
// into it (core/object.h, DeferredChildren). The scene builder checks all of
// it when the scene loads, exactly as it checks what it makes, and resolves
// every reference in it then; what is left for later is making the objects
// and components into the handles and per-frame places reserved for them and
// writing the values already checked and resolved.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/content/blueprint.h"
#include "platform/core/object.h"

namespace bg::content {

// One reference element, resolved: a handle, or for a call its binding.
struct ResolvedElement {
  Handle handle;
  Call call;
};

// Writes a resolved element into a field's storage (one element of it for a list).
void writeElement(const FieldInfo& f, void* storage, const ResolvedElement& r);

// Gives a just-made object what its node writes on the object itself: tag and
// local position, rotation and scale.
void placeObject(GameObject& o, const Node& n);

class DeferredSubtree final : public DeferredChildren {
 public:
  static constexpr uint32_t kOwner = UINT32_MAX;  // Part::parent of a child of the owner

  // One object, in scene order (parents before children).
  struct Part {
    const Node* node = nullptr;
    uint32_t parent = kOwner;  // index of the parent part
    Handle handle;
    std::vector<Handle> components;  // node->components' handles
    std::vector<uint32_t> orders;    // and places in the per-frame order
  };
  // The resolved value of one reference field of a part's component.
  struct Reference {
    uint32_t part = 0;
    uint32_t component = 0;
    const Assignment* assignment = nullptr;
    std::vector<ResolvedElement> values;  // one per list entry, or one
  };

  // `keep` holds the blueprint the parts point into.
  explicit DeferredSubtree(std::shared_ptr<const void> keep) : keep_(std::move(keep)) {}

  std::vector<Part> parts;
  std::vector<Reference> references;
  // The type names the parts' components have (for mayHold), each once.
  std::vector<std::string_view> types;

  void build(GameObject& owner) override;
  bool mayHold(std::string_view typeName) const override;
  void releaseReserved() override;

 private:
  std::shared_ptr<const void> keep_;
};

}  // namespace bg::content
