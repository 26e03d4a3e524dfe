/*
 * Builds a parsed scene's nodes into engine objects in stages that must keep their order. create()
 * indexes every path, chooses the subtrees to defer, makes objects and components and writes their
 * plain fields, queuing references and statics. resolve() then turns the queued paths into
 * handles, which works only once every node has one, and writes statics last. checkSelections()
 * compares the final selection values with the lists they index. Deferred nodes get handles and
 * full checks but no objects, so lookups work on either an object or its node.
 */
#include "platform/content/scene_builder.h"

#include "platform/content/value_convert.h"
#include "platform/core/engine.h"

#include <optional>
#include <stdexcept>

namespace bg::content {

namespace {

// "/A/B:Type" -> {"/A/B", "Type"}; the type follows the last ':' that has no '/' after it.
std::pair<std::string_view, std::string_view> splitTyped(std::string_view s) {
  // The views point into `s`, which must outlive them. "/A:B/C" has a '/' after its colon and
  // stays a plain path, while "/A:B:Type" splits at the last colon into "/A:B" and "Type".
  const size_t colon = s.rfind(':');
  if (colon == std::string_view::npos || s.find('/', colon) != std::string_view::npos) return {s, {}};
  return {s.substr(0, colon), s.substr(colon + 1)};
}

// A reference may name an object that comes later in the file, so these kinds wait for resolve(),
// while the others are converted as soon as their component is reached.
bool isReferenceKind(FieldKind k) { return !isPlainKind(k); }

}  // namespace

// The index must be complete before markDeferred() looks list entries up in it, and the choice
// must be made before createNode() asks about each node. Deferred parts point at the nodes, so
// nothing is deferred without keep_, which every DeferredSubtree is given.
void SceneBuilder::create(const std::vector<Node*>& roots, size_t nodeCount) {
  byPath_.reserve(nodeCount);
  allNodes_.reserve(nodeCount);
  for (Node* n : roots) indexNode(*n, nullptr);
  if (keep_) markDeferred();
  for (Node* n : roots) createNode(*n, nullptr);
}

// Parents come before children because a child's path is built from its parent's finished one:
// root "A" with child "B" gives "/A", then "/A/B". allNodes_ also gets nodes whose path is a
// duplicate, so their fields are scanned too.
void SceneBuilder::indexNode(Node& n, const Node* parent) {
  // Set afresh: a kept blueprint is built again.
  const std::string_view above = parent ? std::string_view(parent->path) : std::string_view();
  n.path.clear();
  n.path.reserve(above.size() + 1 + n.name.size());
  n.path.append(above).append(1, '/').append(n.name);
  byPath_.try_emplace(n.path, &n);  // the first object of a path wins, as findByPath does
  allNodes_.push_back(&n);
  for (Node* child : n.children) indexNode(*child, &n);
}

// Works in two steps over the whole file, because several lists may name the same object: first
// gather what each list picks and what it leaves unselected, then defer only what no list picked.
void SceneBuilder::markDeferred() {
  // Selection values the file itself writes are known only once it fitted:
  // their lists defer nothing.
  std::unordered_set<const FieldInfo*> writtenStatics;
  // Statics are recognised by the address of their FieldInfo, so this relies on assignments and
  // registry lookups giving the same instance.
  for (const Node* n : allNodes_)
    for (const ComponentNode& cn : n->components)
      for (const Assignment& a : cn.fields)
        if (a.field->isStatic) writtenStatics.insert(a.field);
  const Registry& registry = Registry::instance();
  std::unordered_set<const Node*> picked;
  std::vector<Node*> candidates;
  for (const Node* n : allNodes_)
    for (const ComponentNode& cn : n->components)
      for (const Assignment& a : cn.fields) {
        const FieldInfo& f = *a.field;
        if (!f.deferUnselected || f.kind != FieldKind::Object || !f.isArray || f.isStatic || !a.value->is_array()) continue;
        // "MenuManager.Level_num" has its dot at 11 and gives type "MenuManager" and field
        // "Level_num". Without a dot the type part is the whole string, so the dot is tested
        // before dot + 1 is used.
        const size_t dot = f.indexedBy.find('.');
        const TypeInfo* owner = registry.find(std::string_view(f.indexedBy).substr(0, dot));
        const FieldInfo* selection = owner && dot != std::string::npos ? owner->field(f.indexedBy.substr(dot + 1)) : nullptr;
        // A name that leads to no static integer defers nothing here; checkSelections() is what
        // raises it.
        if (!selection || !selection->isStatic || selection->isArray || selection->kind != FieldKind::Int ||
            writtenStatics.count(selection))
          continue;
        const int32_t chosen = *static_cast<const int32_t*>(selection->address(nullptr));
        const Json& list = *a.value;
        for (size_t i = 0; i < list.size(); ++i) {
          if (!list[i].is_string()) continue;
          auto it = byPath_.find(std::string_view(list[i].get_ref<const std::string&>()));
          if (it == byPath_.end()) continue;  // resolve() reports it
          Node* target = it->second;
          // With 2 chosen from ten entries, entry 2 is picked and the other nine may become
          // candidates. A chosen value of -1 matches no entry, as the index is compared as a
          // signed number.
          if (static_cast<int64_t>(i) == chosen) {
            picked.insert(target);
            continue;
          }
          // Only an inactive object outside the list's own object: its
          // children wait for it to be switched on or reached.
          const bool holdsList = n->path == target->path || n->path.starts_with(target->path + "/");
          // The '/' added in holdsList keeps "/Level10" from counting as inside "/Level1".
          // Deferring an object that holds the list would hold back the very component that reads
          // it.
          if (!target->active && !holdsList && !target->children.empty()) candidates.push_back(target);
        }
      }
  for (Node* c : candidates)
    if (!picked.count(c)) deferred_.insert(c);
}

// The parent's object must exist before its children are made under it. A deferred node still gets
// its own object and components; only its children wait.
void SceneBuilder::createNode(Node& n, Node* parent) {
  GameObject& o = e_.createObject(std::string(n.name), parent ? parent->object : nullptr, n.active);
  // Recorded before placing and filling the object, so that undo() also finds a root whose
  // components or children failed halfway.
  if (!parent) created_.push_back(&o);
  n.object = &o;
  n.handle = o.ref().handle();
  placeObject(o, n);
  createComponents(n, o);
  if (deferred_.count(&n)) {
    // `d` stays valid after the move, since only the pointer to the subtree changes hands.
    auto held = std::make_unique<DeferredSubtree>(keep_);
    DeferredSubtree& d = *held;
    o.deferChildren(std::move(held));
    for (Node* child : n.children) reserveNode(*child, DeferredSubtree::kOwner, d);
    // The parts are complete only after the loop above, so the type names are gathered here, each
    // added only if mayHold() does not already answer for it.
    for (const DeferredSubtree::Part& p : d.parts)
      for (const ComponentNode& cn : p.node->components)
        if (!d.mayHold(cn.type->name)) d.types.push_back(cn.type->name);
    // Candidates further down need no treatment of their own: reserveNode() has taken the whole
    // subtree and does not consult deferred_.
    return;
  }
  for (Node* child : n.children) createNode(*child, &n);
}

// Specimens answer for the earlier components, so the check also works for deferred nodes, which
// have none yet. isInstance accepts derived types, so an earlier component of a type derived from
// this one counts as a second.
void SceneBuilder::checkOnePerObject(const Node& n, size_t k) const {
  // Against the node's earlier components, made or not: making a component
  // adds no other, so they are exactly what the object carries by then.
  const ComponentNode& cn = n.components[k];
  if (!cn.type->onePerObject) return;
  for (size_t j = 0; j < k; ++j)
    if (cn.type->isInstance(n.components[j].type->specimen()))
      fail(cn.place, "a second " + cn.type->name + " on " + n.path + " (an object carries one at most)");
}

// The check runs before create(), so a refused component is never made. The handle is kept on the
// node for references that are resolved later.
void SceneBuilder::createComponents(Node& n, GameObject& o) {
  for (size_t k = 0; k < n.components.size(); ++k) {
    ComponentNode& cn = n.components[k];
    checkOnePerObject(n, k);
    Component& c = cn.type->create(o);
    cn.handle = c.handle();
    if (!cn.enabled) c.setInitialEnabled(false);  // no change report while loading
    checkFields(cn, &c, nullptr, 0, 0);
  }
}

// Counterpart of createNode() for a node below a deferred one. `parent` is an index into d.parts:
// children B (with child C) and D of the deferred object become part 0 under kOwner, part 1 under
// 0 and part 2 under kOwner.
void SceneBuilder::reserveNode(Node& n, uint32_t parent, DeferredSubtree& d) {
  // Handles and places are taken in the order making the objects takes them:
  // the object, then its components, then its children.
  HandleTable& table = HandleTable::instance();
  // A null object makes lookups use the node instead; a blueprint built before could still point
  // at an object of that earlier build.
  n.object = nullptr;
  n.handle = table.reserve(&d);
  // Parts are addressed by index because pushing further parts may move the vector's storage and
  // leave a reference dangling.
  const auto self = static_cast<uint32_t>(d.parts.size());
  d.parts.push_back({&n, parent, n.handle, {}, {}});
  d.parts[self].components.reserve(n.components.size());
  d.parts[self].orders.reserve(n.components.size());
  for (size_t k = 0; k < n.components.size(); ++k) {
    ComponentNode& cn = n.components[k];
    checkOnePerObject(n, k);
    cn.handle = table.reserve(&d);
    d.parts[self].components.push_back(cn.handle);
    d.parts[self].orders.push_back(e_.reserveOrders(1));
    checkFields(cn, nullptr, &d, self, static_cast<uint32_t>(k));
  }
  for (Node* child : n.children) reserveNode(*child, self, d);
}

// Sorts a component's assignments: plain fields are written at once, references are queued for
// resolve(), and plain statics are checked here and queued for writing. A null `c` means a
// deferred component, whose plain values are only checked; `d`, `part` and `index` then say where
// its references belong.
void SceneBuilder::checkFields(const ComponentNode& cn, Component* c, DeferredSubtree* d, uint32_t part,
                               uint32_t index) {
  // One entry per component is enough, since checkSelections() goes through all of its fields.
  for (const FieldInfo& f : cn.type->fields)
    if (!f.indexedBy.empty()) {
      indexed_.push_back(Indexed{c, &cn});
      break;
    }
  for (const Assignment& a : cn.fields) {
    const FieldInfo& f = *a.field;
    if (isReferenceKind(f.kind)) {
      if (f.isStatic)
        statics_.push_back(Pending{nullptr, &a});
      else
        references_.push_back(Pending{c, &a, d, part, index});
      continue;
    }
    try {
      // Statics are only checked now and written once the whole file fitted;
      // a deferred part's values are written when it is built.
      writePlainValue(f, f.isStatic || !c ? nullptr : f.address(c), *a.value);
    } catch (const FieldValueError& err) {
      fail(a.place, err.what(), err.where());
    }
    if (f.isStatic) statics_.push_back(Pending{nullptr, &a});
  }
}

// Static references are resolved once without storage before any static is written, so a path that
// fails leaves every static as it was.
void SceneBuilder::resolve() {
  for (const Pending& p : references_) {
    if (!p.deferred) {
      assignReference(*p.assignment, p.assignment->field->address(p.component), nullptr);
      continue;
    }
    // The paths are resolved now although the component does not exist yet, so a bad one fails the
    // load; the results are kept for when the part is built.
    DeferredSubtree::Reference r{p.part, p.index, p.assignment, {}};
    assignReference(*p.assignment, nullptr, &r.values);
    p.deferred->references.push_back(std::move(r));
  }
  for (const Pending& p : statics_)
    if (isReferenceKind(p.assignment->field->kind)) assignReference(*p.assignment, nullptr, nullptr);
  // Everything fitted: now the statics can change.
  for (const Pending& p : statics_) {
    const Assignment& a = *p.assignment;
    void* storage = a.field->address(nullptr);
    if (isReferenceKind(a.field->kind))
      assignReference(a, storage, nullptr);
    else
      writePlainValue(*a.field, storage, *a.value);
  }
}

// Needs resolve() to have run: it gives reference lists their size and writes the selection values
// that the file sets.
void SceneBuilder::checkSelections() const {
  const Registry& registry = Registry::instance();
  for (const Indexed& x : indexed_) {
    for (const FieldInfo& f : x.node->type->fields) {
      if (f.indexedBy.empty()) continue;
      const size_t dot = f.indexedBy.find('.');
      const TypeInfo* owner = registry.find(std::string_view(f.indexedBy).substr(0, dot));
      const FieldInfo* selection = owner && dot != std::string::npos ? owner->field(f.indexedBy.substr(dot + 1)) : nullptr;
      // A wrong registration is a mistake in the program, so it throws logic_error instead of
      // going through fail(), and does so even when the content leaves the list out.
      if (!selection || !selection->isStatic || selection->isArray || selection->kind != FieldKind::Int)
        throw std::logic_error(x.node->type->name + "." + f.name + " is indexed by \"" + f.indexedBy +
                               "\", which is no registered static integer");
      // Only a list the content writes: a scene that gives none does not use
      // the feature (a tool's fixture, a scene under construction).
      const Assignment* written = nullptr;
      for (const Assignment& a : x.node->fields)
        if (a.field == &f) written = &a;
      if (!written) continue;
      const int32_t index = *static_cast<const int32_t*>(selection->address(nullptr));
      // A deferred part's list will hold what the content writes.
      const size_t size = x.component ? f.size(f.address(x.component))
                                      : (written->value->is_array() ? written->value->size() : 0);
      // A list of 10 accepts 0 to 9, and an empty list accepts no index.
      if (index >= 0 && static_cast<size_t>(index) < size) continue;
      fail(written->place, f.indexedBy + " is " + std::to_string(index) + ", but this list has " + std::to_string(size) +
                      (size == 0 ? " entries" : " entries (0 to " + std::to_string(size - 1) + ")"));
    }
  }
}

// Roots go in the reverse of the order they were made. Only objects and the path index are undone;
// statics keep what resolve() wrote.
void SceneBuilder::undo() {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) e_.destroyImmediately(**it);
  created_.clear();
  byPath_.clear();
}

// At least one of the two is set: a deferred target has no object, and an object from before this
// file has no node.
std::string SceneBuilder::Target::path() const { return object ? object->path() : node->path; }

// Index 2 with key "target" gives the suffix "/2/target"; index -1 and an empty key add nothing.
// Callers count on this not returning, as they go on to use the value they have just tested.
void SceneBuilder::failAt(const Assignment& a, long index, std::string_view key, const std::string& reason) {
  std::string suffix;
  if (index >= 0) suffix = "/" + std::to_string(index);
  if (!key.empty()) (suffix += '/') += key;
  fail(a.place, reason, suffix);
}

// `storage` receives the values of a made component or a static, `kept` those of a deferred part.
// With both null the call only checks that everything resolves.
void SceneBuilder::assignReference(const Assignment& a, void* storage, std::vector<ResolvedElement>* kept) {
  const FieldInfo& f = *a.field;
  const Json& v = *a.value;
  if (!f.isArray) {
    ResolvedElement r = resolveElement(a, v, -1);
    if (storage) writeElement(f, storage, r);
    if (kept) kept->push_back(std::move(r));
    return;
  }
  if (!v.is_array()) failAt(a, -1, {}, std::string("expected a list, got ") + describeJson(v));
  try {
    // The entry limit is tested before the resize, so a list that is too long leaves the storage
    // untouched.
    checkEntries(f, v.size());
  } catch (const FieldValueError& err) {
    failAt(a, -1, {}, err.what());
  }
  if (storage) f.resize(storage, v.size());
  if (kept) kept->reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    ResolvedElement r = resolveElement(a, v[i], static_cast<long>(i));
    if (storage) writeElement(f, f.element(storage, i), r);
    if (kept) kept->push_back(std::move(r));
  }
}

// Fills the handle or the call, whichever the kind uses. Null gives an empty one, which clears the
// field. Calls are handled first because they are written as JSON objects, which the string test
// would refuse.
ResolvedElement SceneBuilder::resolveElement(const Assignment& a, const Json& v, long index) {
  const FieldInfo& f = *a.field;
  if (f.kind == FieldKind::Call) return {{}, v.is_null() ? Call{} : resolveCall(v, a, index)};
  if (!v.is_null() && !v.is_string())
    failAt(a, index, {}, std::string("expected a path string or null, got ") + describeJson(v));
  std::string_view path;
  if (v.is_string()) path = v.get_ref<const std::string&>();
  switch (f.kind) {
    case FieldKind::Object:
    case FieldKind::Transform: return {v.is_string() ? resolveObject(path, a, index, {}).handle : Handle{}, {}};
    case FieldKind::Component: return {v.is_string() ? resolveComponent(path, a, index) : Handle{}, {}};
    default: failAt(a, index, {}, "field \"" + f.name + "\" is not a reference");
  }
}

SceneBuilder::Target SceneBuilder::resolveObject(std::string_view written, const Assignment& a, long index,
                                                 std::string_view key) {
  // Declared out here because `path` may become a view into it and is used until the end.
  std::string full;
  std::string_view path = written;
  if (written == ".") {
    if (!a.scope) failAt(a, index, key, "\".\" names the scene root, which is not an object");
    return {a.scope->handle, a.scope->object, a.scope};
  }
  if (written.starts_with("./")) {
    // Dropping only the dot keeps the slash: "./Door" in scope "/Bus" becomes "/Bus/Door", and
    // without a scope it becomes "/Door".
    full = a.scope ? a.scope->path : std::string();
    full += written.substr(1);
    path = full;
  } else if (!written.starts_with("/")) {
    failAt(a, index, key,
           "path \"" + std::string(written) +
               "\" must start with \"/\" (from the scene root) or \"./\" (from the prefab instance root)");
  }
  // This file's own objects win over older ones at the same path. The object pointer is null for a
  // deferred node, but its handle is already valid to store.
  if (auto it = byPath_.find(path); it != byPath_.end()) return {it->second->handle, it->second->object, it->second};
  // Objects that were there before this file (a file loaded next to others).
  if (GameObject* o = e_.findByPath(path).tryGet()) return {o->ref().handle(), o, nullptr};
  std::string reason = "no object at \"" + std::string(written) + "\"";
  if (!full.empty()) reason += " (" + full + ")";
  failAt(a, index, key, reason);
}

namespace {

// One component a reference may name: made (its own instance) or deferred
// (its type's specimen stands in for it).
struct Candidate {
  Handle handle;
  // Good for type questions only: for a deferred component this is the shared specimen, so the
  // handle must come from `handle`.
  const Component* instance;
  const TypeInfo* own;  // its registered type, or nullptr
};

// Calls visit on the target's components in order until it returns true.
template <class Visit>
void forCandidates(GameObject* object, const Node* node, Visit&& visit) {
  if (object) {
    const Registry& registry = Registry::instance();
    for (const auto& c : object->components())
      if (!c->destroyed() && visit(Candidate{c->handle(), c.get(), registry.typeOf(*c)})) return;
    // A made object of this file has a node as well, so going on would visit its components a
    // second time.
    return;
  }
  for (const ComponentNode& cn : node->components)
    if (visit(Candidate{cn.handle, &cn.type->specimen(), cn.type})) return;
}

}  // namespace

// With a type, the first component of that type (or one derived from it) decides, and the load
// fails if the field does not take it. Without one, the first component that the field accepts is
// used.
Handle SceneBuilder::resolveComponent(std::string_view written, const Assignment& a, long index) {
  const FieldInfo& f = *a.field;
  const auto [path, typeName] = splitTyped(written);
  const Target o = resolveObject(path, a, index, {});
  std::optional<Handle> found;
  if (!typeName.empty()) {
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) failAt(a, index, {}, "unknown component type \"" + std::string(typeName) + "\"");
    forCandidates(o.object, o.node, [&](const Candidate& c) {
      if (!type->isInstance(*c.instance)) return false;
      if (!f.accepts(*c.instance))
        failAt(a, index, {}, "the " + type->name + " on " + o.path() + " does not fit field \"" + f.name +
                                 "\" (it takes a " + f.refType + ")");
      found = c.handle;
      return true;
    });
    if (!found) failAt(a, index, {}, "no " + type->name + " component on " + o.path());
    return *found;
  }
  forCandidates(o.object, o.node, [&](const Candidate& c) {
    if (!f.accepts(*c.instance)) return false;
    found = c.handle;
    return true;
  });
  if (!found)
    failAt(a, index, {}, "no " + (f.refType.empty() ? std::string("component") : f.refType + " component") + " on " +
                             o.path());
  return *found;
}

// Settles at load what a press will need: the target, a command of that name on it, and an
// argument the command can convert.
Call SceneBuilder::resolveCall(const Json& v, const Assignment& a, long index) {
  if (!v.is_object())
    failAt(a, index, {}, std::string("a call must be {\"target\", \"function\", \"arg\"} or null, not ") +
                             describeJson(v));
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it.key() != "target" && it.key() != "function" && it.key() != "arg")
      failAt(a, index, it.key(), "unknown key \"" + it.key() + "\" of a call (target, function, arg)");
  auto target = v.find("target");
  auto function = v.find("function");
  if (target == v.end() || !target->is_string()) failAt(a, index, "target", "a call needs a \"target\" path");
  if (function == v.end() || !function->is_string())
    failAt(a, index, "function", "a call needs a \"function\" name");
  const std::string& fn = function->get_ref<const std::string&>();
  std::string arg;
  // An integer is kept as its text, so 3 and "3" give the same argument. A missing "arg" leaves it
  // empty, while an explicit null or 2.5 is refused.
  if (auto it = v.find("arg"); it != v.end()) {
    if (it->is_string())
      arg = it->get<std::string>();
    else if (it->is_number_integer())
      arg = it->dump();
    else
      failAt(a, index, "arg", std::string("a call's \"arg\" must be a string or an integer, not ") + describeJson(*it));
  }

  const auto [path, typeName] = splitTyped(target->get_ref<const std::string&>());
  const Target o = resolveObject(path, a, index, "target");
  const Registry& registry = Registry::instance();
  std::optional<Candidate> chosen;
  const CommandInfo* command = nullptr;
  if (!typeName.empty()) {
    const TypeInfo* type = registry.find(typeName);
    if (!type) failAt(a, index, "target", "unknown component type \"" + std::string(typeName) + "\"");
    // The first component of the type is final; a later one is not tried even if it has the
    // command.
    forCandidates(o.object, o.node, [&](const Candidate& c) {
      if (!type->isInstance(*c.instance)) return false;
      chosen = c;
      return true;
    });
    if (!chosen) failAt(a, index, "target", "no " + type->name + " component on " + o.path());
    // The command is looked up as a press will look it up: by the component's own type.
    command = chosen->own ? chosen->own->command(fn) : nullptr;
    if (!command)
      failAt(a, index, "function", std::string(chosen->instance->typeName()) + " has no command \"" + fn + "\"");
  } else {
    // `command` is set inside the test, so when the visit stops it belongs to the chosen
    // component. Components without a registered type are passed over.
    forCandidates(o.object, o.node, [&](const Candidate& c) {
      if (!c.own || !(command = c.own->command(fn))) return false;
      chosen = c;
      return true;
    });
    if (!chosen) failAt(a, index, "function", "no component on " + o.path() + " has a command \"" + fn + "\"");
  }
  // The number is thrown away: the call stores text and the command converts it again at each
  // press, so this only brings the error forward to loading.
  if (command->arg == CommandInfo::Arg::Int) {
    try {
      parseIntArgument(arg);
    } catch (const ContentError& e) {
      failAt(a, index, "arg", std::string(e.what()) + " (\"" + fn + "\" takes an integer)");
    }
  }
  // Only the handle goes into the call, so the target may be a deferred component that has not
  // been made yet.
  return Call{Ref<Component>(chosen->handle), fn, std::move(arg)};
}

}  // namespace bg::content
