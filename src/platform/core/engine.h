#pragma once
// The engine: owns the scene objects, runs the frame, loads scenes, keeps time.
//
// Frame order (frame()):
//   1. a requested scene load takes effect (the old scene's objects and
//      sequences are destroyed, the new scene is created);
//   2. Awake/OnEnable of new objects, Start of components not yet started
//      (objects created after this step wake here in the next frame);
//   3. fixed steps of 0.02 s of game time: systems' fixedStep (physics, then
//      trigger and contact hooks);
//   4. input and UI: systems' input (scripts, the bot, button presses);
//      then the Starts of components switched on in steps 3 and 4, so they
//      too start before their first Update;
//   5. Update (components switched on from here on start next frame);
//   6. timed sequences whose waits are due;
//   7. LateUpdate;
//   8. systems' render;
//   9. deferred destroys; systems' endFrame (the store is flushed if written).
//
// Status: READY (the interface other subsystems build on).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

namespace bg {

// A subsystem that takes part in the frame (physics, the runner, the store).
class System {
 public:
  virtual ~System() = default;
  virtual void fixedStep(float /*dt*/) {}
  virtual void input() {}
  virtual void render() {}
  virtual void endFrame() {}
  // Before the old scene's objects are destroyed / after the new one is created
  // (and before its objects wake up).
  virtual void sceneUnloading() {}
  virtual void sceneLoaded() {}
};

// One scene of the build list. A scene comes from a content file or, in tests,
// from a function that builds it in code.
struct SceneEntry {
  std::string name;
  std::string file;
  std::function<void(class Engine&)> build;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the last one constructed and still alive).
  static Engine& current();

  // --- objects
  // Creates an object (active, identity transform) under `parent` or at the
  // scene root. Its components wake at the next lifecycle pass (frame step 2,
  // or processNewObjects()).
  GameObject& createObject(std::string name, GameObject* parent = nullptr, bool active = true);
  // --- deferred subtrees (object.h, DeferredChildren)
  // Takes the next `count` places in the per-frame order, as adding `count`
  // components now would; returns the first.
  uint32_t reserveOrders(uint32_t count) {
    const uint32_t first = nextOrder_;
    nextOrder_ += count;
    return first;
  }
  // Makes a deferred subtree's object under `parent` into its reserved handle.
  // It is not queued for waking: adoptBuilt() places the whole subtree.
  GameObject& createReserved(std::string name, GameObject& parent, bool active, Handle reserved);
  // The next component added takes this reserved handle and place in the
  // per-frame order instead of new ones.
  void reserveNextComponent(Handle reserved, uint32_t order) { nextComponent_ = {reserved, order, true}; }
  // The objects just built under `owner` (scene order) wake as if they had
  // been made with the scene: right after `owner` when the lifecycle pass has
  // not reached it yet, otherwise they count as offered Awake already (they
  // are inactive, so waking would have called nothing).
  void adoptBuilt(GameObject& owner, const std::vector<GameObject*>& built);

  // Schedules the object and its children for destruction at the end of the frame.
  void Destroy(Ref<GameObject> object);
  void Destroy(GameObject& object);
  // Destroys the object and its children now instead of at the end of the
  // frame (the content loader takes a half-loaded scene down with it). Objects
  // that never woke get no callbacks.
  void destroyImmediately(GameObject& object);
  const std::vector<GameObject*>& roots() const { return roots_; }
  // The first object active in the hierarchy with the tag (scene order), or empty.
  Ref<GameObject> FindWithTag(std::string_view tag) const;
  std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag) const;
  // "/Canvas/Pause/Resume"; active or not (deferred children on the way are
  // built). Empty when there is none.
  Ref<GameObject> findByPath(std::string_view path) const;
  // Visits every object in scene order (parents before children); deferred
  // children that are not built are not visited (they are inactive).
  void forEachObject(const std::function<void(GameObject&)>& visit) const;
  // The first component (scene order, active or not) whose type name is `type`;
  // deferred children that hold one on the way are built.
  Component* findComponentByType(std::string_view type) const;
  template <class T>
  Ref<T> FindObjectOfType() const;
  // Moves on whenever an existing object becomes active or inactive in the
  // hierarchy, so a watcher of a fixed set of objects can tell when to look
  // at their activity again.
  uint64_t activationVersion() const { return activationVersion_; }

  // --- lifecycle
  // Wakes new objects and starts components that are due to start. The frame
  // does this itself; tests that build scenes by hand may call it.
  void processNewObjects();
  void runStarts();

  // --- scenes
  void setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  // Creates a scene's objects from its entry (installed by the content loader).
  // It may throw to say the content does not load.
  void setSceneCreator(std::function<void(Engine&, const SceneEntry&)> f) { creator_ = std::move(f); }
  // Requests a load at the start of the next frame. Names resolve only through
  // the build list; an unknown name or index logs a warning and returns false.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Loads now (for start-up and tests); throws what the creator throws.
  void loadSceneNow(int buildIndex);
  const std::string& activeSceneName() const { return sceneName_; }
  int activeSceneIndex() const { return sceneIndex_; }
  bool sceneLoadPending() const { return pendingScene_ >= 0; }

  // --- time
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale);

  // --- the frame
  // Runs one frame that took `realDelta` seconds of real time.
  void frame(double realDelta);
  // How far game time has run past the last fixed step, as a share of a step
  // (0 to 1): a front end draws bodies that far between their last two steps.
  double fixedStepFraction() const { return fixedAccumulator_ / time_.fixedDeltaTime; }

  // --- random: one generator for the whole game
  Random& random() { return random_; }
  // A uniform integer in [min, max); min when the range is empty.
  int RandomRange(int min, int max) { return random_.range(min, max); }

  // --- systems (not owned)
  void addSystem(System* s) { systems_.push_back(s); }
  void removeSystem(System* s);
  // Hands a system to the engine, which adds it and keeps it alive until the
  // engine's objects are gone (so components may still reach it while they are
  // torn down). Returns the adopted system.
  System& adoptSystem(std::unique_ptr<System> s);
  // The first added system of type T, or nullptr.
  template <class T>
  T* findSystem() const {
    for (System* s : systems_) {
      // A final type has no subtypes: comparing types answers as the cast
      // would, for a fraction of the cast's cost.
      if constexpr (std::is_final_v<T>) {
        if (typeid(*s) == typeid(T)) return static_cast<T*>(s);
      } else if (auto* t = dynamic_cast<T*>(s)) {
        return t;
      }
    }
    return nullptr;
  }

  // --- content faults
  // Runs f; a ContentError ends it with one diagnostic line naming the
  // component, its object and what was missing. Returns false on a fault.
  template <class F>
  bool guard(Component& c, F&& f);
  void reportFault(const Component& c, std::string_view what);
  int faultCount() const { return faults_; }

  // --- trace: non-null only while a run traces
  Trace* tracer() const { return trace_; }
  void setTracer(Trace* t) { trace_ = t; }
  void traceActive(const GameObject& o);

  Scheduler& scheduler() { return scheduler_; }

 private:
  // Stores a new object as the last child of `parent` (or the last root),
  // switched on or off by `active`; its place in the hierarchy's activity and
  // in the waking queue are the caller's.
  GameObject& storeObject(std::unique_ptr<GameObject> owned, GameObject* parent, bool active);
  friend class GameObject;
  friend class Component;

  void registerComponent(Component& c);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void queueStart(Component& c);
  void propagateActive(GameObject& root, bool parentActive);
  void destroyNow(std::vector<GameObject*> objects);
  void collectSubtree(GameObject& o, std::vector<GameObject*>& out) const;
  void runDestroys();
  void unloadScene();
  // The components a per-frame hook runs on: only live ones (started, with
  // OnEnable delivered and no OnDisable since), in the order they were added,
  // so components of switched-off objects cost a frame nothing. A pass visits
  // each entry as it finds it: one that goes live during the pass joins at its
  // place and is visited if that place is still ahead; one that stops being
  // live keeps its entry (skipped) until the pass ends.
  struct HookList {
    explicit HookList(uint8_t h) : hook(h) {}
    uint8_t hook = 0;              // Component::kUpdate or kLateUpdate
    std::vector<Component*> items;  // empty entries: destroyed during a pass
    std::vector<uint32_t> orders;  // the items' Component::order_, ascending
    size_t cursor = 0;             // the entry the running pass is at
    int running = 0;               // passes over the list under way
    bool stale = false;            // entries to drop when the pass ends
  };
  static bool hookLive(const Component& c) { return c.started_ && c.enableDelivered_ && !c.destroyed_; }
  // c went live / stopped being live: it joins / leaves its hooks' lists.
  void listHooks(Component& c);
  void unlistHooks(Component& c);
  void joinHooks(HookList& list, Component& c);
  void leaveHooks(HookList& list, Component& c);
  // Takes out entries of components destroyed now (emptied during a pass).
  void dropDestroyed(HookList& list);
  // Drops the entries of components no longer live.
  void pruneHooks(HookList& list);
  template <class F>
  void forEachHook(HookList& list, F&& call);

  Time time_;
  Scheduler scheduler_{*this};
  Random random_;
  Trace* trace_ = nullptr;
  int faults_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;  // owning, unordered
  std::vector<GameObject*> roots_;                    // scene order
  // Counts changes to which objects and components exist and in what order,
  // so a search by type can answer from its last result while nothing changed
  // (a scenario's conditions ask every frame, and a town has thousands of objects).
  uint64_t structureVersion_ = 0;
  uint64_t activationVersion_ = 0;
  struct TypeFound {
    uint64_t version = 0;
    Ref<Component> component;  // empty: none of the type
  };
  mutable std::map<std::string, TypeFound, std::less<>> typeFound_;
  std::vector<GameObject*> newObjects_;               // created, not yet offered Awake
  HookList updateHooks_{Component::kUpdate};
  HookList lateUpdateHooks_{Component::kLateUpdate};
  uint32_t nextOrder_ = 0;  // Component::order_ of the next component added
  struct NextComponent {
    Handle handle;
    uint32_t order = 0;
    bool set = false;
  } nextComponent_;
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;

  std::vector<SceneEntry> buildList_;
  std::function<void(Engine&, const SceneEntry&)> creator_;
  int pendingScene_ = -1;
  std::string sceneName_;
  int sceneIndex_ = -1;
  std::vector<System*> systems_;
  std::vector<std::unique_ptr<System>> ownedSystems_;  // released after objects_
  Engine* previous_ = nullptr;
  double fixedAccumulator_ = 0;
};

template <class F>
bool Engine::guard(Component& c, F&& f) {
  try {
    f();
    return true;
  } catch (const ContentError& e) {
    reportFault(c, e.what());
    return false;
  }
}

template <class T>
Ref<T> Engine::FindObjectOfType() const {
  Ref<T> found;
  forEachObject([&](GameObject& o) {
    if (found.live()) return;
    found = o.GetComponent<T>();
    // Which classes a deferred subtree holds is known by name only: build it.
    if (!found.live()) o.buildChildren();
  });
  return found;
}

// The engine of this process; shorthand for Engine::current().
inline Engine& engine() { return Engine::current(); }

}  // namespace bg
