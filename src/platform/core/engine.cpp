// The engine: objects, hooks, scenes and the frame (see engine.h for the frame order).
//
// Index of sections
//   the current engine   Engine::current, construction and teardown
//   objects              createObject, Destroy, active flags and their trace
//   lifecycle            registering components, activation, Awake/OnEnable/Start queues
//   destruction          deferred destroys at the end of the frame
//   scenes               LoadScene by name or index, unloading, loading now
//   time and frame       time scale, systems, the hook passes, frame()
//   faults               content faults reported and counted
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/core/log.h"

namespace bg {

namespace {
Engine*& currentEngine() {
  static Engine* e = nullptr;
  return e;
}
}  // namespace

Engine::Engine() {
  previous_ = currentEngine();
  currentEngine() = this;
}

Engine::~Engine() {
  // Objects go without callbacks: the systems they would call may be gone.
  for (auto& o : objects_)
    for (auto& c : o->components_) c->destroyed_ = true;
  objects_.clear();
  roots_.clear();
  if (currentEngine() == this) currentEngine() = previous_;
}

Engine& Engine::current() {
  Engine* e = currentEngine();
  if (!e) throw std::logic_error("no engine is running");
  return *e;
}

// --- objects

GameObject& Engine::createObject(std::string name, GameObject* parent, bool active) {
  if (parent) parent->buildChildren();  // the new child goes after those
  GameObject& o = storeObject(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))), parent, active);
  o.activeInHierarchy_ = active && (parent ? parent->activeInHierarchy_ : true);
  newObjects_.push_back(&o);
  return o;
}

GameObject& Engine::storeObject(std::unique_ptr<GameObject> owned, GameObject* parent, bool active) {
  GameObject& o = *owned;
  o.storeIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  ++structureVersion_;
  o.activeSelf_ = active;
  o.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&o);
  return o;
}

GameObject& Engine::createReserved(std::string name, GameObject& parent, bool active, Handle reserved) {
  GameObject& o = storeObject(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), reserved)), &parent, active);
  // Built while its subtree was inactive, or while the switch-on that builds
  // it is under way, which then switches it on with the rest.
  o.activeInHierarchy_ = false;
  return o;
}

void Engine::adoptBuilt(GameObject& owner, const std::vector<GameObject*>& built) {
  if (owner.initialized_) {
    for (GameObject* o : built) o->initialized_ = true;
    return;
  }
  auto at = std::find(newObjects_.begin(), newObjects_.end(), &owner);
  if (at == newObjects_.end()) {
    // Not queued and not woken: cannot happen for an object of the engine.
    newObjects_.insert(newObjects_.end(), built.begin(), built.end());
    return;
  }
  newObjects_.insert(at + 1, built.begin(), built.end());
}

void Engine::Destroy(Ref<GameObject> object) {
  if (GameObject* o = object.tryGet()) Destroy(*o);
}

void Engine::Destroy(GameObject& o) {
  if (o.destroyPending_ || o.destroyed_) return;
  o.destroyPending_ = true;
  destroyQueue_.push_back(&o);
}

void Engine::destroyImmediately(GameObject& o) { destroyNow({&o}); }

void Engine::forEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    visit(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

Ref<GameObject> Engine::FindWithTag(std::string_view tag) const {
  Ref<GameObject> found;
  forEachObject([&](GameObject& o) {
    if (!found.live() && o.activeInHierarchy_ && o.tag_ == tag) found = o.ref();
  });
  return found;
}

std::vector<Ref<GameObject>> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<Ref<GameObject>> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy_ && o.tag_ == tag) out.push_back(o.ref());
  });
  return out;
}

Ref<GameObject> Engine::findByPath(std::string_view path) const {
  if (path.empty() || path[0] != '/') return {};
  const std::vector<GameObject*>* level = &roots_;
  GameObject* at = nullptr;
  size_t pos = 1;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    at = nullptr;
    for (GameObject* o : *level)
      if (o->name_ == part) {
        at = o;
        break;
      }
    if (!at) return {};
    if (end < path.size()) at->buildChildren();
    level = &at->children_;
    pos = end + 1;
  }
  return at ? at->ref() : Ref<GameObject>();
}

Component* Engine::findComponentByType(std::string_view type) const {
  auto known = typeFound_.find(type);
  if (known != typeFound_.end() && known->second.version == structureVersion_) return known->second.component.tryGet();
  Component* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (found) return;
    for (auto& c : o.components_)
      if (!c->destroyed_ && c->typeName() == type) {
        found = c.get();
        return;
      }
    if (o.deferred_ && o.deferred_->mayHold(type)) o.buildChildren();
  });
  if (known == typeFound_.end()) known = typeFound_.emplace(std::string(type), TypeFound{}).first;
  known->second = {structureVersion_, found ? Ref<Component>(found->handle()) : Ref<Component>()};
  return found;
}

void Engine::traceActive(const GameObject& o) {
  if (trace_) trace_->emit("active", {{"obj", o.path()}, {"on", o.activeSelf_}});
}

// --- lifecycle

void Engine::registerComponent(Component& c) {
  ++structureVersion_;
  // It joins the per-frame lists once it has started (runStarts).
  if (nextComponent_.set) {
    c.order_ = nextComponent_.order;
    nextComponent_.set = false;
  } else {
    c.order_ = nextOrder_++;
  }
  GameObject& o = *c.owner_;
  // Added to a live object: wakes at once. Otherwise the object's own pass does it.
  if (o.initialized_ && o.activeInHierarchy_) activateComponent(c);
}

void Engine::activateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    guard(c, [&] { c.Awake(); });
    if (!c.owner_->activeInHierarchy_ || c.destroyed_) return;
  }
  if (c.enabled_ && !c.enableDelivered_) {
    c.enableDelivered_ = true;
    listHooks(c);
    guard(c, [&] { c.OnEnable(); });
    queueStart(c);
  }
}

void Engine::deactivateComponent(Component& c) {
  scheduler_.cancelAllOf(c);
  if (c.enableDelivered_) {
    c.enableDelivered_ = false;
    unlistHooks(c);
    guard(c, [&] { c.OnDisable(); });
  }
}

void Engine::listHooks(Component& c) {
  if (!hookLive(c)) return;
  if (c.hookMask_ & Component::kUpdate) joinHooks(updateHooks_, c);
  if (c.hookMask_ & Component::kLateUpdate) joinHooks(lateUpdateHooks_, c);
}

void Engine::unlistHooks(Component& c) {
  leaveHooks(updateHooks_, c);
  leaveHooks(lateUpdateHooks_, c);
}

void Engine::joinHooks(HookList& list, Component& c) {
  const uint8_t listed = static_cast<uint8_t>(list.hook << Component::kListed);
  if (c.hookMask_ & listed) return;  // still there (it left during a pass)
  c.hookMask_ |= listed;
  const auto at = std::upper_bound(list.orders.begin(), list.orders.end(), c.order_);
  const size_t i = static_cast<size_t>(at - list.orders.begin());
  list.orders.insert(at, c.order_);
  list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(i), &c);
  // Behind the running pass it is not visited this time (it would not have
  // been had it been live all along); the pass's own entry moved up by one.
  if (list.running > 0 && i <= list.cursor) ++list.cursor;
}

void Engine::leaveHooks(HookList& list, Component& c) {
  const uint8_t listed = static_cast<uint8_t>(list.hook << Component::kListed);
  if (!(c.hookMask_ & listed)) return;
  if (list.running > 0) {
    list.stale = true;  // the pass skips it; it goes when the pass ends
    return;
  }
  c.hookMask_ &= static_cast<uint8_t>(~listed);
  const auto at = std::lower_bound(list.orders.begin(), list.orders.end(), c.order_);
  const auto i = at - list.orders.begin();
  list.orders.erase(at);
  list.items.erase(list.items.begin() + i);
}

void Engine::dropDestroyed(HookList& list) {
  // Outside a pass a destroyed component is no longer live: pruning drops it.
  if (list.running == 0) {
    pruneHooks(list);
    return;
  }
  // No later entry may move under the pass's cursor: the dead become empty
  // entries, pruned when the pass ends.
  std::replace_if(list.items.begin(), list.items.end(), [](const Component* c) { return c && c->destroyed_; }, nullptr);
  list.stale = true;
}

void Engine::pruneHooks(HookList& list) {
  const uint8_t listed = static_cast<uint8_t>(list.hook << Component::kListed);
  size_t kept = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    if (!hookLive(*c)) {
      c->hookMask_ &= static_cast<uint8_t>(~listed);
      continue;
    }
    list.items[kept] = c;
    list.orders[kept++] = list.orders[i];
  }
  list.items.resize(kept);
  list.orders.resize(kept);
  list.stale = false;
}

void Engine::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

void Engine::propagateActive(GameObject& root, bool parentActive) {
  std::vector<GameObject*> changed;
  std::function<void(GameObject&, bool)> walk = [&](GameObject& o, bool pa) {
    const bool now = o.activeSelf_ && pa;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    if (now) o.buildChildren();
    for (GameObject* child : o.children_) walk(*child, now);
  };
  walk(root, parentActive);
  if (changed.empty()) return;
  ++activationVersion_;
  const bool on = changed.front()->activeInHierarchy_;
  // Flags first, callbacks second, so every callback sees the whole subtree
  // switched. A callback may switch things again; each call re-checks.
  for (GameObject* o : changed) {
    if (o->destroyed_) continue;
    if (!o->initialized_) {
      // Not woken yet, so no hooks; but a sequence may already have been
      // started on one of its components, and deactivation ends it.
      if (!on)
        for (auto& c : o->components_) scheduler_.cancelAllOf(*c);
      continue;
    }
    for (size_t k = 0; k < o->components_.size(); ++k) {
      if (o->activeInHierarchy_ != on) break;
      Component& c = *o->components_[k];
      if (on)
        activateComponent(c);
      else
        deactivateComponent(c);
    }
  }
}

void Engine::processNewObjects() {
  for (size_t i = 0; i < newObjects_.size(); ++i) {
    GameObject* o = newObjects_[i];
    if (!o || o->initialized_ || o->destroyed_) continue;
    o->initialized_ = true;
    for (size_t k = 0; k < o->components_.size() && o->activeInHierarchy_; ++k)
      activateComponent(*o->components_[k]);
  }
  newObjects_.clear();
}

void Engine::runStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;  // destroyed meanwhile
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    listHooks(*c);
    guard(*c, [&] { c->Start(); });
  }
  startQueue_.clear();
}

// --- destruction

void Engine::collectSubtree(GameObject& o, std::vector<GameObject*>& out) const {
  if (o.destroyed_) return;
  o.destroyed_ = true;
  out.push_back(&o);
  for (GameObject* child : o.children_) collectSubtree(*child, out);
}

void Engine::destroyNow(std::vector<GameObject*> objects) {
  std::vector<GameObject*> all;
  for (GameObject* o : objects) collectSubtree(*o, all);
  if (all.empty()) return;
  ++structureVersion_;
  for (GameObject* o : all)
    if (o->initialized_ && o->activeInHierarchy_)
      for (size_t k = 0; k < o->components_.size(); ++k) deactivateComponent(*o->components_[k]);
  for (GameObject* o : all)
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      scheduler_.cancelAllOf(c);
      if (c.awoken_ && !c.destroyed_) guard(c, [&] { c.OnDestroy(); });
      c.destroyed_ = true;
    }
  for (GameObject* o : all) {
    // Only the tops of destroyed subtrees need unhooking from a live parent.
    if (o->parent_ && o->parent_->destroyed_) continue;
    auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
  }
  // The lists may be in the middle of a pass (an immediate destroy from a
  // hook): there the dead entries become empty ones, and the pass drops them
  // when it is done.
  auto dead = [](Component* c) { return c && c->destroyed_; };
  auto deadObject = [](GameObject* o) { return o && o->destroyed_; };
  dropDestroyed(updateHooks_);
  dropDestroyed(lateUpdateHooks_);
  // These two are cleared after every pass over them, so gaps never last.
  std::replace_if(startQueue_.begin(), startQueue_.end(), dead, nullptr);
  std::replace_if(newObjects_.begin(), newObjects_.end(), deadObject, nullptr);
  std::erase_if(destroyQueue_, deadObject);
  for (GameObject* o : all) {
    const size_t i = o->storeIndex_;
    if (i != objects_.size() - 1) {
      std::swap(objects_[i], objects_.back());
      objects_[i]->storeIndex_ = i;
    }
    objects_.pop_back();
  }
}

void Engine::runDestroys() {
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(destroyQueue_);
    destroyNow(std::move(batch));
  }
}

// --- scenes

bool Engine::LoadScene(std::string_view name) {
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return LoadScene(static_cast<int>(i));
  logLine("scene \"" + std::string(name) + "\" is not in the build list", LogKind::Warning);
  return false;
}

bool Engine::LoadScene(int index) {
  if (index < 0 || static_cast<size_t>(index) >= buildList_.size()) {
    logLine("scene index " + std::to_string(index) + " is not in the build list", LogKind::Warning);
    return false;
  }
  pendingScene_ = index;
  return true;
}

void Engine::unloadScene() {
  for (System* s : systems_) s->sceneUnloading();
  // Objects that OnDisable or OnDestroy create while the scene goes belong to
  // it too. They never woke, so a second round calls nothing and ends it.
  while (!roots_.empty()) destroyNow(std::vector<GameObject*>(roots_.begin(), roots_.end()));
  destroyQueue_.clear();
  startQueue_.clear();
  newObjects_.clear();
}

void Engine::loadSceneNow(int index) {
  if (index < 0 || static_cast<size_t>(index) >= buildList_.size())
    throw std::out_of_range("scene index " + std::to_string(index) + " is not in the build list");
  pendingScene_ = -1;
  unloadScene();
  const SceneEntry& entry = buildList_[static_cast<size_t>(index)];
  sceneName_ = entry.name;
  sceneIndex_ = index;
  if (entry.build)
    entry.build(*this);
  else if (creator_)
    creator_(*this, entry);
  else
    throw std::logic_error("no scene creator is installed for \"" + entry.name + "\"");
  if (trace_) trace_->emit("scene", {{"name", sceneName_}, {"index", sceneIndex_}});
  for (System* s : systems_) s->sceneLoaded();
}

// --- time and frame

void Engine::setTimeScale(float scale) {
  if (scale == time_.timeScale) return;
  time_.timeScale = scale;
  if (trace_) trace_->emit("timescale", {{"v", scale}});
}

void Engine::removeSystem(System* s) { std::erase(systems_, s); }

System& Engine::adoptSystem(std::unique_ptr<System> s) {
  System& ref = *s;
  ownedSystems_.push_back(std::move(s));
  addSystem(&ref);
  return ref;
}

// GCC guesses that a virtual hook is most likely Component's empty one and
// lays the pass out for that guess, with the real call out of line; the
// frame's lists hold only components that override the hook, so the guess
// always misses and costs a jump per component.
#if defined(__GNUC__) && !defined(__clang__)
#define BG_NO_HOOK_GUESSING __attribute__((optimize("no-devirtualize-speculatively")))
#else
#define BG_NO_HOOK_GUESSING
#endif

template <class F>
BG_NO_HOOK_GUESSING void Engine::forEachHook(HookList& list, F&& call) {
  struct PassScope {
    Engine& e;
    HookList& l;
    size_t savedCursor;
    PassScope(Engine& engine, HookList& hooks) : e(engine), l(hooks), savedCursor(hooks.cursor) { ++l.running; }
    ~PassScope() {
      l.cursor = savedCursor;
      if (--l.running == 0 && l.stale) e.pruneHooks(l);
    }
  } scope(*this, list);
  // Components added during the pass wait for the next one (they have not
  // started anyway).
  const uint32_t addedBefore = nextOrder_;
  for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
    Component* c = list.items[list.cursor];
    // Started and delivered OnEnable (and no OnDisable since) is the same as
    // started, enabled, not destroyed and active in the hierarchy, without
    // reaching into the object. Empty entries were destroyed during the pass.
    if (!c || !c->started_ || !c->enableDelivered_ || c->order_ >= addedBefore) continue;
    try {
      call(c);
    } catch (const ContentError& e) {
      reportFault(*c, e.what());
    }
  }
}

void Engine::frame(double realDelta) {
  Time& t = time_;
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(realDelta);
  t.unscaledTime += realDelta;
  t.deltaTime = std::min(static_cast<float>(realDelta), t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  if (pendingScene_ >= 0) loadSceneNow(pendingScene_);  // 1
  processNewObjects();                                   // 2
  runStarts();

  fixedAccumulator_ += t.deltaTime;  // 3
  while (fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(t.fixedDeltaTime);
  }

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->input();  // 4
  runStarts();

  forEachHook(updateHooks_, [](Component* c) { c->Update(); });  // 5
  scheduler_.resumeDue();                                                           // 6
  forEachHook(lateUpdateHooks_, [](Component* c) { c->LateUpdate(); });  // 7
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();  // 8
  runDestroys();                                                       // 9
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
}

// --- faults

void Engine::reportFault(const Component& c, std::string_view what) {
  ++faults_;
  const std::string type(c.typeName());
  const std::string path = c.owner_ ? c.owner_->path() : "?";
  logLine("fault: " + type + " on " + path + ": " + std::string(what), LogKind::Warning);
  if (trace_) trace_->emit("fault", {{"component", type}, {"obj", path}, {"what", std::string(what)}});
}

}  // namespace bg
