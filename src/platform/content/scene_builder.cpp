#include "platform/content/scene_builder.h"

#include "platform/content/value_convert.h"
#include "platform/core/engine.h"

#include <stdexcept>

namespace bg::content {

namespace {

// "/A/B:Type" -> {"/A/B", "Type"}; the type follows the last ':' that has no '/' after it.
std::pair<std::string_view, std::string_view> splitTyped(std::string_view s) {
  const size_t colon = s.rfind(':');
  if (colon == std::string_view::npos || s.find('/', colon) != std::string_view::npos) return {s, {}};
  return {s.substr(0, colon), s.substr(colon + 1)};
}

bool isReferenceKind(FieldKind k) { return !isPlainKind(k); }

}  // namespace

void SceneBuilder::create(const std::vector<Node*>& roots, size_t nodeCount) {
  byPath_.reserve(nodeCount);
  for (Node* n : roots) createNode(*n, nullptr);
}

void SceneBuilder::createNode(Node& n, Node* parent) {
  GameObject& o = e_.createObject(std::string(n.name), parent ? parent->object : nullptr, n.active);
  if (!parent) created_.push_back(&o);
  n.object = &o;
  n.path = parent ? parent->path : std::string();  // a kept blueprint is built again
  n.path += '/';
  n.path += n.name;
  byPath_.emplace(n.path, &o);  // the first object of a path wins, as findByPath does
  if (n.tag != "Untagged") o.setTag(std::string(n.tag));
  if (n.position) o.setLocalPosition(*n.position);
  if (n.rotation) o.setLocalEulerAngles(*n.rotation);
  if (n.scale) o.setLocalScale(*n.scale);

  for (const ComponentNode& cn : n.components) {
    if (cn.type->onePerObject)
      for (const auto& other : o.components())
        if (cn.type->isInstance(*other))
          fail(cn.place, "a second " + cn.type->name + " on " + n.path + " (an object carries one at most)");
    Component& c = cn.type->create(o);
    for (const FieldInfo& f : cn.type->fields)
      if (!f.indexedBy.empty()) {
        indexed_.push_back(Indexed{&c, &cn});
        break;
      }
    if (!cn.enabled) c.setInitialEnabled(false);  // no change report while loading
    for (const Assignment& a : cn.fields) {
      const FieldInfo& f = *a.field;
      if (isReferenceKind(f.kind)) {
        (f.isStatic ? statics_ : references_).push_back(Pending{&c, &a});
        continue;
      }
      try {
        // Statics are only checked now and written once the whole file fitted.
        writePlainValue(f, f.isStatic ? nullptr : f.address(&c), *a.value);
      } catch (const FieldValueError& err) {
        fail(a.place, err.what(), err.where());
      }
      if (f.isStatic) statics_.push_back(Pending{nullptr, &a});
    }
  }
  for (Node* child : n.children) createNode(*child, &n);
}

void SceneBuilder::resolve() {
  for (const Pending& p : references_) assignReference(*p.assignment, p.assignment->field->address(p.component));
  for (const Pending& p : statics_)
    if (isReferenceKind(p.assignment->field->kind)) assignReference(*p.assignment, nullptr);
  // Everything fitted: now the statics can change.
  for (const Pending& p : statics_) {
    const Assignment& a = *p.assignment;
    void* storage = a.field->address(nullptr);
    if (isReferenceKind(a.field->kind))
      assignReference(a, storage);
    else
      writePlainValue(*a.field, storage, *a.value);
  }
}

void SceneBuilder::checkSelections() const {
  const Registry& registry = Registry::instance();
  for (const Indexed& x : indexed_) {
    for (const FieldInfo& f : x.node->type->fields) {
      if (f.indexedBy.empty()) continue;
      const size_t dot = f.indexedBy.find('.');
      const TypeInfo* owner = registry.find(std::string_view(f.indexedBy).substr(0, dot));
      const FieldInfo* selection = owner && dot != std::string::npos ? owner->field(f.indexedBy.substr(dot + 1)) : nullptr;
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
      const size_t size = f.size(f.address(x.component));
      if (index >= 0 && static_cast<size_t>(index) < size) continue;
      fail(written->place, f.indexedBy + " is " + std::to_string(index) + ", but this list has " + std::to_string(size) +
                      (size == 0 ? " entries" : " entries (0 to " + std::to_string(size - 1) + ")"));
    }
  }
}

void SceneBuilder::undo() {
  for (auto it = created_.rbegin(); it != created_.rend(); ++it) e_.destroyImmediately(**it);
  created_.clear();
  byPath_.clear();
}

void SceneBuilder::failAt(const Assignment& a, long index, std::string_view key, const std::string& reason) {
  std::string suffix;
  if (index >= 0) suffix = "/" + std::to_string(index);
  if (!key.empty()) (suffix += '/') += key;
  fail(a.place, reason, suffix);
}

void SceneBuilder::assignReference(const Assignment& a, void* storage) {
  const FieldInfo& f = *a.field;
  const Json& v = *a.value;
  if (!f.isArray) return assignElement(a, storage, v, -1);
  if (!v.is_array()) failAt(a, -1, {}, std::string("expected a list, got ") + describeJson(v));
  try {
    checkEntries(f, v.size());
  } catch (const FieldValueError& err) {
    failAt(a, -1, {}, err.what());
  }
  if (storage) f.resize(storage, v.size());
  for (size_t i = 0; i < v.size(); ++i)
    assignElement(a, storage ? f.element(storage, i) : nullptr, v[i], static_cast<long>(i));
}

void SceneBuilder::assignElement(const Assignment& a, void* p, const Json& v, long index) {
  const FieldInfo& f = *a.field;
  if (f.kind == FieldKind::Call) {
    Call call = v.is_null() ? Call{} : resolveCall(v, a, index);
    if (p) *static_cast<Call*>(p) = std::move(call);
    return;
  }
  if (!v.is_null() && !v.is_string())
    failAt(a, index, {}, std::string("expected a path string or null, got ") + describeJson(v));
  GameObject* target = nullptr;
  std::string_view path;
  if (v.is_string()) path = v.get_ref<const std::string&>();
  switch (f.kind) {
    case FieldKind::Object: {
      if (v.is_string()) target = &resolveObject(path, a, index, {});
      if (p) *static_cast<Ref<GameObject>*>(p) = target ? target->ref() : Ref<GameObject>();
      return;
    }
    case FieldKind::Transform: {
      if (v.is_string()) target = &resolveObject(path, a, index, {});
      if (p) *static_cast<TransformRef*>(p) = target ? TransformRef(target->ref()) : TransformRef();
      return;
    }
    case FieldKind::Component: {
      const Handle h = v.is_string() ? resolveComponent(path, a, index).handle() : Handle{};
      if (p) f.setHandle(p, h);
      return;
    }
    default: failAt(a, index, {}, "field \"" + f.name + "\" is not a reference");
  }
}

GameObject& SceneBuilder::resolveObject(std::string_view written, const Assignment& a, long index,
                                        std::string_view key) {
  std::string full;
  std::string_view path = written;
  if (written == ".") {
    if (!a.scope) failAt(a, index, key, "\".\" names the scene root, which is not an object");
    return *a.scope->object;
  }
  if (written.starts_with("./")) {
    full = a.scope ? a.scope->path : std::string();
    full += written.substr(1);
    path = full;
  } else if (!written.starts_with("/")) {
    failAt(a, index, key,
           "path \"" + std::string(written) +
               "\" must start with \"/\" (from the scene root) or \"./\" (from the prefab instance root)");
  }
  if (auto it = byPath_.find(path); it != byPath_.end()) return *it->second;
  // Objects that were there before this file (a file loaded next to others).
  if (GameObject* o = e_.findByPath(path).tryGet()) return *o;
  std::string reason = "no object at \"" + std::string(written) + "\"";
  if (!full.empty()) reason += " (" + full + ")";
  failAt(a, index, key, reason);
}

Component& SceneBuilder::resolveComponent(std::string_view written, const Assignment& a, long index) {
  const FieldInfo& f = *a.field;
  const auto [path, typeName] = splitTyped(written);
  GameObject& o = resolveObject(path, a, index, {});
  if (!typeName.empty()) {
    const TypeInfo* type = Registry::instance().find(typeName);
    if (!type) failAt(a, index, {}, "unknown component type \"" + std::string(typeName) + "\"");
    for (const auto& c : o.components())
      if (!c->destroyed() && type->isInstance(*c)) {
        if (!f.accepts(*c))
          failAt(a, index, {}, "the " + type->name + " on " + o.path() + " does not fit field \"" + f.name +
                                   "\" (it takes a " + f.refType + ")");
        return *c;
      }
    failAt(a, index, {}, "no " + type->name + " component on " + o.path());
  }
  for (const auto& c : o.components())
    if (!c->destroyed() && f.accepts(*c)) return *c;
  failAt(a, index, {}, "no " + (f.refType.empty() ? std::string("component") : f.refType + " component") + " on " +
                           o.path());
}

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
  if (auto it = v.find("arg"); it != v.end()) {
    if (it->is_string())
      arg = it->get<std::string>();
    else if (it->is_number_integer())
      arg = it->dump();
    else
      failAt(a, index, "arg", std::string("a call's \"arg\" must be a string or an integer, not ") + describeJson(*it));
  }

  const auto [path, typeName] = splitTyped(target->get_ref<const std::string&>());
  GameObject& o = resolveObject(path, a, index, "target");
  const Registry& registry = Registry::instance();
  Component* chosen = nullptr;
  const CommandInfo* command = nullptr;
  if (!typeName.empty()) {
    const TypeInfo* type = registry.find(typeName);
    if (!type) failAt(a, index, "target", "unknown component type \"" + std::string(typeName) + "\"");
    for (const auto& c : o.components())
      if (!c->destroyed() && type->isInstance(*c)) {
        chosen = c.get();
        break;
      }
    if (!chosen) failAt(a, index, "target", "no " + type->name + " component on " + o.path());
    // The command is looked up as a press will look it up: by the component's own type.
    const TypeInfo* own = registry.typeOf(*chosen);
    command = own ? own->command(fn) : nullptr;
    if (!command) failAt(a, index, "function", std::string(chosen->typeName()) + " has no command \"" + fn + "\"");
  } else {
    for (const auto& c : o.components()) {
      if (c->destroyed()) continue;
      const TypeInfo* own = registry.typeOf(*c);
      if (own && (command = own->command(fn))) {
        chosen = c.get();
        break;
      }
    }
    if (!chosen) failAt(a, index, "function", "no component on " + o.path() + " has a command \"" + fn + "\"");
  }
  if (command->arg == CommandInfo::Arg::Int) {
    try {
      parseIntArgument(arg);
    } catch (const ContentError& e) {
      failAt(a, index, "arg", std::string(e.what()) + " (\"" + fn + "\" takes an integer)");
    }
  }
  return Call{Ref<Component>(chosen->handle()), fn, std::move(arg)};
}

}  // namespace bg::content
