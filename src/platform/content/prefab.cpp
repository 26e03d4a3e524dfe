/*
 * Expands prefab instances into node trees and applies the overrides written on them. readInstance
 * leads: openPrefab finds the parsed file, the tree is read or copied from a kept one, the
 * instance's own keys go on top and applyOverrides comes last. The expanding_ stack holds the
 * prefabs being read, so openPrefab must check it before the new file is pushed. Assignments carry
 * a scope node, which has to be moved to the new root whenever a tree is copied.
 */
#include "platform/content/prefab.h"

#include "platform/content/field_value.h"
#include "platform/content/parsed_files.h"
#include "platform/content/scene_file.h"

namespace bg::content {

using namespace std::string_view_literals;

// The parts returned are views into key, so the caller's string must outlive them.
std::optional<OverrideKey> parseOverrideKey(std::string_view key) {
  OverrideKey out;
  // A type is named after the last ':' that has no '/' behind it (object names may hold ':').
  const size_t colon = key.rfind(':');
  // In "A:B/C.active" a '/' follows the colon, so the colon belongs to a name and the key is an
  // object property of "A:B/C".
  if (colon != std::string_view::npos && key.find('/', colon) == std::string_view::npos) {
    out.objectPath = key.substr(0, colon);
    const std::string_view rest = key.substr(colon + 1);
    // The first dot ends the type; any further dot stays in the member.
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    out.type = rest.substr(0, dot);
    out.member = rest.substr(dot + 1);
    if (out.type.empty() || out.member.empty()) return std::nullopt;
  } else {
    // The last dot is taken, since object names may hold dots: "Lamp.2/Bulb.active" names the
    // object "Lamp.2/Bulb".
    const size_t dot = key.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    out.objectPath = key.substr(0, dot);
    out.member = key.substr(dot + 1);
    // A '/' in the member means the dot was inside an object name, as in "v1.5/Door", which has no
    // property.
    if (out.member.empty() || out.member.find('/') != std::string_view::npos) return std::nullopt;
  }
  // findBelow knows no "." step and would look for a child of that name, so the root's other
  // spellings are removed here.
  if (out.objectPath == ".") out.objectPath = {};
  if (out.objectPath.starts_with("./")) out.objectPath.remove_prefix(2);
  return out;
}

namespace {

// The node at `path` (names separated by '/') below `root`; the first child of
// each name, as scene paths resolve.
Node* findBelow(Node& root, std::string_view path) {
  // An empty path skips the loop and gives the root itself.
  Node* at = &root;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    Node* next = nullptr;
    for (Node* child : at->children)
      if (child->name == part) {
        // The search does not come back to try a later child of the same name: if only the second
        // "A" holds "B", then "A/B" is not found.
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

}  // namespace

const SourceFile& BlueprintReader::openPrefab(const Json& reference, const Place& place) {
  if (!reference.is_string())
    fail(place, std::string("\"prefab\" must be a file path, not ") + describeJson(reference));
  const std::string& written = reference.get_ref<const std::string&>();
  // A scene names a few prefabs hundreds of times: each written reference is
  // checked and found once.
  auto known = byReference_.find(written);
  if (known == byReference_.end()) {
    std::string why;
    const std::filesystem::path rel = contentRelativePath(written, why);
    if (rel.empty()) fail(place, why);
    const std::string key = rel.generic_string();

    // This makes an empty entry first, so every way out below must fill it or erase it.
    auto entry = prefabs_.try_emplace(key).first;
    if (!entry->second) {
      const std::filesystem::path file = contentDir_ / rel;
      std::error_code ec;
      if (!std::filesystem::exists(file, ec)) {
        prefabs_.erase(entry);
        fail(place, "no prefab file \"" + key + "\" in the content directory");
      }
      try {
        entry->second = parsedFile(file, key);
      } catch (...) {
        prefabs_.erase(entry);  // a file that failed is read again next time, never taken as empty
        throw;
      }
    }
    // The address of the prefabs_ entry is stored, so from here on that entry must not be erased
    // or moved.
    known = byReference_.emplace(written, &*entry).first;
  }
  // Checked on every call, even for a known reference, because the answer depends on what is being
  // expanded now. With A and B open, a reference to A reports "A -> B -> A".
  const auto& [key, prefab] = *known->second;
  for (const SourceFile* open : expanding_)
    if (open == prefab.get()) {
      std::string chain;
      for (const SourceFile* f : expanding_) chain += f->name + " -> ";
      fail(place, "prefab cycle: " + chain + key);
    }
  return *prefab;
}

Node* BlueprintReader::readInstance(const Json& j, const PointerStep* at, Context ctx, bool prefabRoot) {
  if (expanding_.size() >= kMaxPrefabChain)
    fail(Place{ctx.file, at, "prefab"}, "prefabs include each other more than " + std::to_string(kMaxPrefabChain) +
                                           " deep (" + expanding_.front()->name + " -> ... -> " +
                                           expanding_.back()->name + ")");
  ++instances_;
  const SourceFile& prefab = openPrefab(j.at("prefab"), Place{ctx.file, at, "prefab"});
  expanding_.push_back(&prefab);
  Node* n = nullptr;
  if (auto kept = keptTrees_.find(&prefab); kept != keptTrees_.end()) {
    n = copyPrefabTree(*kept->second, kept->second, nullptr);
  } else {
    // An unchanged count after reading shows that the prefab holds no instances itself. Only such
    // trees are kept; others are read again, which repeats the depth and cycle checks for their
    // inner prefabs.
    const size_t before = instances_;
    n = readObject(prefab.doc, nullptr, Context{&prefab, nullptr}, true);
    // The copy must be taken now, before this instance's own keys change n.
    if (instances_ == before) keptTrees_.emplace(&prefab, keepPrefabTree(*n, n, nullptr));
  }
  // Popped before the own keys are read: an extra child that uses the same prefab is a sibling
  // use, not a cycle.
  expanding_.pop_back();

  // The instance's own keys are written in the enclosing file. When the
  // instance is itself the root of a prefab, that file's "./" is this node.
  Context outer = ctx;
  if (prefabRoot) outer.scope = n;
  n->place = {ctx.file, at};
  const Json* overrides = nullptr;
  const PointerStep* overridesAt = nullptr;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "prefab"sv) continue;
    if (readCommonKey(*n, key, *it, Place{ctx.file, at, key})) continue;
    if (key == "components"sv) {
      readComponents(*n, *it, steps_.key(at, key), outer);
    } else if (key == "children"sv) {
      readChildren(*n, *it, steps_.key(at, key), outer);
    } else if (key == "overrides"sv) {
      overrides = &*it;
      overridesAt = steps_.key(at, key);
    } else {
      fail({ctx.file, at, key}, "unknown key \"" + key + "\" of a prefab instance");
    }
  }
  // After the extra children, so overrides reach everything under the instance.
  if (overrides) applyOverrides(*n, *overrides, overridesAt, outer);
  return n;
}

const Node* BlueprintReader::keepPrefabTree(const Node& read, const Node* readRoot, const Node* keptRoot) {
  // The copy still points at the original children until the loop below replaces them. The
  // reference is used after the recursion adds more nodes, so keptNodes_ must not move its
  // elements when it grows.
  Node& kept = keptNodes_.emplace_back(read);
  if (!keptRoot) keptRoot = &kept;
  for (Node*& child : kept.children) child = const_cast<Node*>(keepPrefabTree(*child, readRoot, keptRoot));
  for (ComponentNode& c : kept.components)
    for (Assignment& a : c.fields)
      if (a.scope == readRoot) a.scope = keptRoot;
  return &kept;
}

Node* BlueprintReader::copyPrefabTree(const Node& kept, const Node* keptRoot, Node* newRoot) {
  // The checks readObject makes, in its order: the nesting, the object count,
  // then the children (read before "components", in key order), then each
  // component counted. Nothing else in a file that read once can fail again.
  const Nesting nesting(*this, kept.place);
  countObject(kept.place);
  Node& n = nodes_.emplace_back(kept);
  if (!newRoot) newRoot = &n;
  for (Node*& child : n.children) child = copyPrefabTree(*child, keptRoot, newRoot);
  for (ComponentNode& c : n.components) {
    // Counted before the test, so exactly kMaxComponents components pass and the next one fails.
    if (++components_ > kMaxComponents)
      fail(c.place, "the scene has more than " + std::to_string(kMaxComponents) + " components");
    // Each instance's "./" must mean its own root; a scope left on the kept root would point into
    // a tree that is not part of the scene.
    for (Assignment& a : c.fields)
      if (a.scope == keptRoot) a.scope = newRoot;
  }
  return &n;
}

void BlueprintReader::applyOverrides(Node& root, const Json& overrides, const PointerStep* at, Context ctx) {
  if (!overrides.is_object())
    fail({ctx.file, at}, std::string("\"overrides\" must be an object, not ") + describeJson(overrides));
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& key = it.key();
    const Place place{ctx.file, at, key};
    const auto parsed = parseOverrideKey(key);
    if (!parsed)
      fail(place, "override key \"" + key + "\" must look like \"Child/Sub:Type.field\", \":Type.field\" or "
                  "\"Child/Sub.active\"");
    Node* target = findBelow(root, parsed->objectPath);
    if (!target)
      fail(place, "no object \"" + std::string(parsed->objectPath) + "\" in the prefab instance \"" +
                      std::string(root.name) + "\"");
    const std::string member(parsed->member);

    // "name" is refused before readCommonKey sees it, as a rename would change which object the
    // later keys find.
    if (parsed->type.empty()) {
      // Object properties, read as the object's own keys would be.
      if (member == "name"sv || !readCommonKey(*target, member, *it, place))
        fail(place, "cannot override \"" + member + "\" of an object (active, tag, position, rotation or scale)");
      continue;
    }
    // With several components of one type, the first is the one overridden.
    ComponentNode* comp = nullptr;
    for (auto& c : target->components)
      if (c.type->name == parsed->type) {
        comp = &c;
        break;
      }
    if (!comp) {
      const std::string type(parsed->type);
      if (!Registry::instance().find(type)) fail(place, "unknown component type \"" + type + "\"");
      fail(place, "object \"" + std::string(parsed->objectPath) + "\" of the prefab instance has no " + type +
                      " component");
    }
    const FieldInfo* f = comp->type->field(member);
    if (!f) fail(place, "unknown field \"" + member + "\" of " + comp->type->name);
    // The assignment points into the parsed JSON, so that document must outlive the node. Its
    // scope is the enclosing file's, where the value was written.
    const Assignment a{f, &*it, place, ctx.scope};
    // Replacing keeps one assignment per field. Inner instances are finished first, so an outer
    // file's override wins over an inner one.
    if (Assignment* existing = comp->find(f))
      *existing = a;
    else
      comp->fields.push_back(a);
  }
}

}  // namespace bg::content
