/*
 * Makes a held-back subtree's objects and components into the handles reserved for them, or gives
 * those handles back. build makes two passes, first objects with their components and plain
 * values, then references, and finally hands the new objects to the engine. It relies on each
 * part's handles and orders matching its node's components by index.
 */
#include "platform/content/deferred_subtree.h"

#include <algorithm>

#include "platform/content/value_convert.h"
#include "platform/core/engine.h"

namespace bg::content {

// The casts are unchecked, so `p` must point at storage of the very type that the field's kind
// stands for.
void writeElement(const FieldInfo& f, void* p, const ResolvedElement& r) {
  switch (f.kind) {
    case FieldKind::Call: *static_cast<Call*>(p) = r.call; return;
    case FieldKind::Object: *static_cast<Ref<GameObject>*>(p) = Ref<GameObject>(r.handle); return;
    case FieldKind::Transform: *static_cast<TransformRef*>(p) = TransformRef(Ref<GameObject>(r.handle)); return;
    case FieldKind::Component: f.setHandle(p, r.handle); return;
    default: return;  // not a reference: the builder refused it
  }
}

// Values the node leaves out are not written, so the object keeps what it was created with.
void placeObject(GameObject& o, const Node& n) {
  if (n.tag != "Untagged") o.setTag(std::string(n.tag));
  if (n.position) o.setLocalPosition(*n.position);
  if (n.rotation) o.setLocalEulerAngles(*n.rotation);
  if (n.scale) o.setLocalScale(*n.scale);
}

void DeferredSubtree::build(GameObject& owner) {
  Engine& e = owner.engine();
  std::vector<GameObject*> made;
  made.reserve(parts.size());
  std::vector<std::vector<Component*>> components(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    const Node& n = *p.node;
    // Parents come before children, so made[p.parent] is already filled: a part with parent 0
    // finds the object made in the first round.
    GameObject& parent = p.parent == kOwner ? owner : *made[p.parent];
    GameObject& o = e.createReserved(std::string(n.name), parent, n.active, p.handle);
    made.push_back(&o);
    placeObject(o, n);
    for (size_t k = 0; k < n.components.size(); ++k) {
      const ComponentNode& cn = n.components[k];
      // The handle and order must be handed over directly before create, which makes the component
      // they are meant for.
      e.reserveNextComponent(p.components[k], p.orders[k]);
      Component& c = cn.type->create(o);
      components[i].push_back(&c);
      if (!cn.enabled) c.setInitialEnabled(false);
      // Checked when the scene loaded; statics were written then.
      for (const Assignment& a : cn.fields)
        if (isPlainKind(a.field->kind) && !a.field->isStatic) writePlainValue(*a.field, a.field->address(&c), *a.value);
    }
  }
  // Storage is found through components[part][component], which is complete only after the first
  // pass.
  for (const Reference& r : references) {
    const FieldInfo& f = *r.assignment->field;
    void* storage = f.address(components[r.part][r.component]);
    // A single reference must have a value, since front() on an empty vector is undefined; a list
    // may have none and is then resized to zero.
    if (!f.isArray) {
      writeElement(f, storage, r.values.front());
      continue;
    }
    f.resize(storage, r.values.size());
    for (size_t i = 0; i < r.values.size(); ++i) writeElement(f, f.element(storage, i), r.values[i]);
  }
  e.adoptBuilt(owner, made);
}

bool DeferredSubtree::mayHold(std::string_view typeName) const {
  return std::find(types.begin(), types.end(), typeName) != types.end();
}

void DeferredSubtree::releaseReserved() {
  // Destroying the subtree releases, object by object in scene order, the
  // components' handles and then the object's.
  HandleTable& table = HandleTable::instance();
  // A handle that is no longer reserved is left alone.
  auto release = [&](Handle h) {
    if (table.reserved(h)) table.release(h);
  };
  for (const Part& p : parts) {
    for (const Handle& h : p.components) release(h);
    release(p.handle);
  }
}

}  // namespace bg::content
