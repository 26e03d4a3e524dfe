#pragma once
// Reads scene and prefab files into a blueprint (see blueprint.h): checks every
// key, type name and field name, expands prefab instances and applies their
// overrides. Field values are checked later, when the objects exist.
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/content/blueprint.h"
#include "platform/content/source.h"

namespace bg::content {

// Bounds on one scene with its prefabs: how deep objects nest (children and
// prefab instances together), how long a chain of prefabs including each
// other may be, and how many objects and components prefabs may multiply into.
inline constexpr int kMaxObjectDepth = 64;
inline constexpr size_t kMaxPrefabChain = 16;
inline constexpr size_t kMaxObjects = 100000;
inline constexpr size_t kMaxComponents = 250000;

class BlueprintReader {
 public:
  // Prefab references resolve against contentDir. Nodes and pointer steps go to
  // the given stores, which must outlive the blueprint's use.
  BlueprintReader(std::filesystem::path contentDir, PointerArena& steps, std::deque<Node>& nodes)
      : contentDir_(std::move(contentDir)), steps_(steps), nodes_(nodes) {}

  // The top-level objects of a scene document ({"objects": [...]}), in order.
  // Throws LoadError.
  std::vector<Node*> readScene(const SourceFile& file);

  // The prefab files read so far, by normal relative path.
  const std::map<std::string, std::shared_ptr<const SourceFile>>& prefabs() const { return prefabs_; }

 private:
  struct Context {
    const SourceFile* file = nullptr;
    const Node* scope = nullptr;  // root of the prefab instance being read; nullptr in a scene
  };

  // One more object read inside the others, for its lifetime; fails at
  // `place` when objects nest deeper than kMaxObjectDepth.
  class Nesting {
   public:
    Nesting(BlueprintReader& reader, const Place& place);
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    int& depth_;
  };
  // Fails at `place` when the scene already has kMaxObjects objects.
  void countObject(const Place& place) const;

  // One object or prefab instance at `at`. A prefab's root object is read with
  // prefabRoot set: it is then the scope of the values written inside it.
  Node* readObject(const Json& j, const PointerStep* at, Context ctx, bool prefabRoot);
  Node* readInstance(const Json& j, const PointerStep* at, Context ctx, bool prefabRoot);
  void readComponents(Node& n, const Json& list, const PointerStep* at, Context ctx);
  void readChildren(Node& n, const Json& list, const PointerStep* at, Context ctx);
  void applyOverrides(Node& root, const Json& overrides, const PointerStep* at, Context ctx);
  // Common keys of objects and instances (name, tag, active, transform). False
  // when the key is none of them.
  bool readCommonKey(Node& n, const std::string& key, const Json& v, const Place& place);
  const SourceFile& openPrefab(const Json& reference, const Place& place);
  // A prefab's tree as its file reads, kept for its next instances; and a
  // copy of one into nodes_, with the checks reading it again would make.
  const Node* keepPrefabTree(const Node& read, const Node* readRoot, const Node* keptRoot);
  Node* copyPrefabTree(const Node& kept, const Node* keptRoot, Node* newRoot);

  std::filesystem::path contentDir_;
  PointerArena& steps_;
  std::deque<Node>& nodes_;
  std::map<std::string, std::shared_ptr<const SourceFile>> prefabs_;  // by normal relative path
  // prefabs_' entries by the reference as written ("prefabs/./stop.json").
  std::unordered_map<std::string, const std::pair<const std::string, std::shared_ptr<const SourceFile>>*> byReference_;
  std::vector<const SourceFile*> expanding_;  // prefab files being read, outermost first
  int depth_ = 0;                              // objects being read, one inside the other
  size_t components_ = 0;
  size_t instances_ = 0;  // prefab instances read so far
  // The trees of prefab files that hold no prefab instance of their own, as
  // read: every instance of one reads the same, so later ones copy it.
  std::deque<Node> keptNodes_;
  std::unordered_map<const SourceFile*, const Node*> keptTrees_;
};

}  // namespace bg::content
