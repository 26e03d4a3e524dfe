/*
 * Walks a parsed scene document from its object list downwards and turns the JSON objects into
 * blueprint nodes, stopping with a LoadError at the first thing that does not fit. Control enters
 * at readScene; readObject and readChildren then call each other down the tree, while
 * readComponents ties components to their registered types and fields. The chain of pointer steps
 * grows with the recursion, so a failure names its exact place. The node store and the depth and
 * component counters are shared by all these calls, so the limits cover the whole read rather than
 * one branch.
 */
#include "platform/content/scene_file.h"

#include "platform/content/value_convert.h"

namespace bg::content {

using namespace std::string_view_literals;

namespace {
// The converter knows only where inside the value it failed; that goes on as the pointer's suffix,
// behind the place of the key itself.
Vec3 vec3At(const Json& v, const Place& place) {
  try {
    return toVec3(v);
  } catch (const FieldValueError& e) {
    fail(place, e.what(), e.where());
  }
}
}  // namespace

// A document without "objects" passes and gives an empty list. The roots get a null scope, since
// no prefab instance surrounds them.
std::vector<Node*> BlueprintReader::readScene(const SourceFile& file) {
  const Place top{&file, nullptr};
  if (!file.doc.is_object()) fail(top, std::string("a scene file must be an object, not ") + describeJson(file.doc));
  std::vector<Node*> roots;
  for (auto it = file.doc.begin(); it != file.doc.end(); ++it) {
    const PointerStep* at = steps_.key(nullptr, it.key());
    if (it.key() != "objects") fail({&file, at}, "unknown key \"" + it.key() + "\" (a scene file has \"objects\")");
    if (!it->is_array()) fail({&file, at}, std::string("\"objects\" must be a list, not ") + describeJson(*it));
    roots.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i)
      roots.push_back(readObject((*it)[i], steps_.index(at, i), Context{&file, nullptr}, false));
  }
  return roots;
}

// Returns false with the node untouched, so the caller can try the key as one of its own before
// calling it unknown.
bool BlueprintReader::readCommonKey(Node& n, const std::string& key, const Json& v, const Place& place) {
  if (key == "name"sv) {
    if (!v.is_string()) fail(place, std::string("a name must be a string, not ") + describeJson(v));
    const std::string& name = v.get_ref<const std::string&>();
    // Empty must be refused here because readObject takes an empty name to mean that none was
    // given.
    if (name.empty()) fail(place, "a name must not be empty");
    if (name.find('/') != std::string::npos) fail(place, "a name must not contain \"/\" (it separates path steps)");
    n.name = name;
  } else if (key == "tag"sv) {
    if (!v.is_string()) fail(place, std::string("a tag must be a string, not ") + describeJson(v));
    n.tag = v.get_ref<const std::string&>();
  } else if (key == "active"sv) {
    if (!v.is_boolean()) fail(place, std::string("\"active\" must be true or false, not ") + describeJson(v));
    n.active = v.get<bool>();
  } else if (key == "position"sv) {
    n.position = vec3At(v, place);
  } else if (key == "rotation"sv) {
    n.rotation = vec3At(v, place);
  } else if (key == "scale"sv) {
    // Stored first, then checked axis by axis: [1, 0, 1] fails with "/1" added to the pointer of
    // the scale.
    n.scale = vec3At(v, place);
    // A zero scale folds the object and everything under it flat: no
    // collider, renderer or child position can be worked back from it.
    for (int i = 0; i < 3; ++i)
      if ((*n.scale)[i] == 0) fail(place, "a scale must not be 0 on any axis", "/" + std::to_string(i));
  } else {
    return false;
  }
  return true;
}

// The member refers to the reader's own counter, already raised here, so the destructor lowers
// that same count on return and on a throw from further down. Level 64 passes and level 65 fails.
BlueprintReader::Nesting::Nesting(BlueprintReader& reader, const Place& place) : depth_(++reader.depth_) {
  if (depth_ > kMaxObjectDepth) {
    --depth_;  // no destructor runs for a constructor that throws
    fail(place, "objects nested deeper than " + std::to_string(kMaxObjectDepth) +
                    " levels (children and prefab instances together)");
  }
}

// Must run before the node is added: with 99999 nodes stored one more fits, with 100000 it fails.
void BlueprintReader::countObject(const Place& place) const {
  if (nodes_.size() >= kMaxObjects)
    fail(place, "the scene has more than " + std::to_string(kMaxObjects) + " objects");
}

Node* BlueprintReader::readObject(const Json& j, const PointerStep* at, Context ctx, bool prefabRoot) {
  if (!j.is_object()) fail({ctx.file, at}, std::string("an object must be a JSON object, not ") + describeJson(j));
  // Children and prefab roots both nest here, so one count bounds the
  // reader's depth whatever the files do.
  const Nesting nesting(*this, {ctx.file, at});
  // Leaves before a node is counted or made here, so an instance adds none at this point, though
  // it already counts as a nesting level.
  if (j.contains("prefab")) return readInstance(j, at, ctx, prefabRoot);
  countObject({ctx.file, at});
  // The store is a deque, so this reference stays valid while the children read below append their
  // own nodes to it.
  Node& n = nodes_.emplace_back();
  n.place = {ctx.file, at};
  Context inner = ctx;
  // Only the prefab's root opens a new scope; its components and children receive it through
  // inner, and deeper objects hand it on unchanged.
  if (prefabRoot) inner.scope = &n;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (readCommonKey(n, key, *it, Place{ctx.file, at, key})) continue;
    if (key == "components"sv)
      readComponents(n, *it, steps_.key(at, key), inner);
    else if (key == "children"sv)
      readChildren(n, *it, steps_.key(at, key), inner);
    else
      fail({ctx.file, at, key}, "unknown key \"" + key + "\" of an object");
  }
  // Checked after the loop, so the name may stand anywhere among the keys.
  if (n.name.empty()) fail(n.place, "an object needs a \"name\"");
  return &n;
}

void BlueprintReader::readChildren(Node& n, const Json& list, const PointerStep* at, Context ctx) {
  if (!list.is_array()) fail({ctx.file, at}, std::string("\"children\" must be a list, not ") + describeJson(list));
  n.children.reserve(n.children.size() + list.size());
  for (size_t i = 0; i < list.size(); ++i) n.children.push_back(readObject(list[i], steps_.index(at, i), ctx, false));
}

void BlueprintReader::readComponents(Node& n, const Json& list, const PointerStep* at, Context ctx) {
  if (!list.is_array()) fail({ctx.file, at}, std::string("\"components\" must be a list, not ") + describeJson(list));
  const Registry& registry = Registry::instance();
  n.components.reserve(n.components.size() + list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& cj = list[i];
    const PointerStep* cat = steps_.index(at, i);
    const Place cplace{ctx.file, cat};
    if (!cj.is_object()) fail(cplace, std::string("a component must be a JSON object, not ") + describeJson(cj));
    // Looked up before the other keys because they can be checked only against the type, wherever
    // "type" is written.
    auto typeIt = cj.find("type");
    if (typeIt == cj.end()) fail(cplace, "a component needs a \"type\"");
    const Place typePlace{ctx.file, cat, "type"};
    if (!typeIt->is_string()) fail(typePlace, std::string("a type must be a string, not ") + describeJson(*typeIt));
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = registry.find(typeName);
    if (!type) fail(typePlace, "unknown component type \"" + typeName + "\"");

    // Raised before the test, so component 250000 passes and 250001 fails.
    if (++components_ > kMaxComponents)
      fail(cplace, "the scene has more than " + std::to_string(kMaxComponents) + " components");
    ComponentNode& c = n.components.emplace_back();
    c.type = type;
    c.place = cplace;
    c.fields.reserve(cj.size());
    for (auto it = cj.begin(); it != cj.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type"sv) continue;
      const Place fplace{ctx.file, cat, key};
      // Handled ahead of the field lookup, so a registered field called "enabled" would not be
      // reached from a file.
      if (key == "enabled"sv) {
        if (!it->is_boolean())
          fail(fplace, std::string("\"enabled\" must be true or false, not ") + describeJson(*it));
        c.enabled = it->get<bool>();
        continue;
      }
      const FieldInfo* f = type->field(key);
      if (!f) fail(fplace, "unknown field \"" + key + "\" of " + type->name);
      // Keeps a pointer to the value inside the parsed document, not a copy, so the document must
      // stay alive and unchanged as long as the assignment is used.
      c.fields.push_back(Assignment{f, &*it, fplace, ctx.scope});
    }
  }
}

}  // namespace bg::content
