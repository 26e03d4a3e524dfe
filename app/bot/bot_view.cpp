/*
 * Reads the running scene into plain values a driver can decide on: the state of the bus, the
 * current marker, the panels on screen, and hazards flattened to ground outlines. It also presses
 * buttons, found mostly by the function they call. Buttons and hazard objects are gathered once,
 * on first need, and kept until forget(), which therefore has to run when the scene changes.
 * Hazards then pass through two caches, the list of active objects and each object's outline,
 * rebuilt only when the engine's activation version or a collider's key differs.
 */
#include "bot_view.h"

#include <algorithm>
#include <cmath>

#include "actors/ai.h"
#include "flat_math.h"
#include "actors/rock_falling.h"
#include "platform/core/kind_of.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"
#include "route/game_manager.h"
#include "route/my_path_manager.h"

namespace bg::bot {

namespace {

// A vector pointing straight up or down has no direction on the ground; it yields +Z rather than a
// division by almost zero.
Flat unitFlat(const Vec3& v) {
  const float n = std::hypot(v.x, v.z);
  return n < 1e-6f ? Flat{0, 1} : Flat{v.x / n, v.z / n};
}

// A null ancestor sets no limit, and an object counts as being under itself.
bool isUnder(const GameObject& o, const GameObject* ancestor) {
  if (!ancestor) return true;
  for (const GameObject* p = &o; p; p = p->parent().tryGet())
    if (p == ancestor) return true;
  return false;
}

// Any other tag comes out as Plain, which marker() takes as its cue to try the marker object's own
// tag.
Sign signOfTag(const std::string& tag) {
  if (tag == "Pick") return Sign::Pick;
  if (tag == "Pick1") return Sign::Pick1;
  if (tag == "Drop") return Sign::Drop;
  if (tag == "Pump") return Sign::Pump;
  if (tag == "Finish") return Sign::Finish;
  return Sign::Plain;
}

// The first active trigger volume on the object or below it, in scene order.
const Collider* volumeOf(const GameObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  // In GetComponents order, without making the list each frame.
  for (const auto& comp : o.components())
    if (!comp->destroyed() && isKindOf<Collider>(*comp))
      if (const auto* c = static_cast<const Collider*>(comp.get()); c->isTrigger && c->enabled()) return c;
  for (const GameObject* child : o.children())
    if (const Collider* c = volumeOf(*child)) return c;
  return nullptr;
}

// Enabled and active states are not checked here, because they can change after this one
// gathering; refreshOutline() leaves out colliders that are not in the world at the time.
void solidShapes(const GameObject& o, std::vector<Ref<Component>>& out) {
  for (const Ref<Collider>& r : o.GetComponents<Collider>())
    if (const Collider* c = r.tryGet(); c && !c->isTrigger) out.push_back(r);
  for (const GameObject* child : o.children()) solidShapes(*child, out);
}

// How far a collider's footprint can reach from its object's position.
float reachOf(const Collider& c) {
  const Vec3 s = glm::abs(c.gameObject().lossyScale());
  const float scale = std::max({s.x, s.y, s.z});
  const float offset = glm::length(c.worldCenter() - c.gameObject().position());
  switch (c.shape) {
    case Collider::Shape::Box:
      // Half the diagonal holds for any rotation: an unscaled, centred box of 3 x 4 x 12 has a
      // diagonal of 13 and so reaches 6.5.
      return offset + 0.5f * glm::length(c.size * s);
    case Collider::Shape::Sphere:
      return offset + c.radius * scale;
    case Collider::Shape::Capsule:
      return offset + (c.radius + 0.5f * c.height) * scale;
  }
  return offset;
}

// Box corners (or a square around a round shape) on the ground plane, and
// the heights it spans.
void outlineOf(const Collider& c, Hazard& out) {
  const GameObject& o = c.gameObject();
  auto height = [&](float y) {
    out.bottom = std::min(out.bottom, y);
    out.top = std::max(out.top, y);
  };
  if (c.shape == Collider::Shape::Box) {
    const Vec3 h = 0.5f * c.size;
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i pick the sign on each axis: i = 5 (binary 101) is the corner at
      // +x, -y, +z. Going through the object's transform brings in its rotation and scale.
      const Vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
      const Vec3 p = o.transformPoint(c.center + corner);
      // All eight corners are kept, since a tilted box may show any of them at its edge. The
      // outline is thus a set of points, not an ordered polygon, which suits the pilot's minimum
      // and maximum tests.
      out.outline.push_back(flat(p));
      height(p.y);
    }
    return;
  }
  const Vec3 s = glm::abs(o.lossyScale());
  // With radius 0.5, height 2 and scale 1, a sphere's square reaches 0.5 to each side and a
  // capsule's reaches 1.5.
  float r = c.radius * std::max({s.x, s.y, s.z});
  if (c.shape == Collider::Shape::Capsule) r += 0.5f * c.height * s.y;  // a tipped-over capsule at worst
  const Vec3 w = c.worldCenter();
  const Flat m = flat(w);
  for (const Flat d : {Flat{-r, -r}, Flat{r, -r}, Flat{r, r}, Flat{-r, r}}) out.outline.push_back({m.x + d.x, m.z + d.z});
  height(w.y - r);
  height(w.y + r);
}

}  // namespace

const char* signName(Sign s) {
  switch (s) {
    case Sign::Plain:
      return "marker";
    case Sign::Pick:
      return "Pick";
    case Sign::Pick1:
      return "Pick1";
    case Sign::Drop:
      return "Drop";
    case Sign::Pump:
      return "Pump";
    case Sign::Finish:
      return "Finish";
  }
  return "?";
}

bool isStop(Sign s) { return s == Sign::Pick || s == Sign::Pick1 || s == Sign::Drop || s == Sign::Pump; }

// The list of active sources holds indices into hazardSources_, so both have to be dropped
// together. Clearing collected_ makes the next collect() scan the scene again.
void View::forget() {
  collected_ = false;
  buttons_.clear();
  hazardSources_.clear();
  activeSources_.clear();
  activeKnown_ = false;
}

void View::collect() {
  if (collected_) return;
  collected_ = true;
  // A rock trap's rocks, seen as the rocks they are, whatever their tag.
  std::vector<const GameObject*> rocks;
  // The rocks need a pass of their own: the engine may visit a rock before the trap that lists it.
  engine_.forEachObject([&](GameObject& o) {
    for (const Ref<RockFalling>& r : o.GetComponents<RockFalling>())
      if (const RockFalling* trap = r.tryGet())
        for (const Ref<GameObject>& rock : trap->Rocks)
          if (const GameObject* g = rock.tryGet()) rocks.push_back(g);
  });
  engine_.forEachObject([&](GameObject& o) {
    for (const Ref<Button>& b : o.GetComponents<Button>()) buttons_.push_back(b);
    const bool traffic = o.GetComponent<AI>().live();
    // A live AI takes precedence, so a source is never both traffic and loose. An object that only
    // has the "Damage" tag is neither, and the pilot treats it as standing.
    const bool loose = !traffic && (o.tag() == "PesMode1" || std::find(rocks.begin(), rocks.end(), &o) != rocks.end());
    if (traffic || loose || o.tag() == "Damage") addHazard(o, traffic, loose);
  });
}

void View::addHazard(GameObject& o, bool traffic, bool loose) {
  HazardSource h;
  h.object = o.ref();
  h.traffic = traffic;
  h.loose = loose;
  solidShapes(o, h.colliders);
  if (h.colliders.empty()) return;  // nothing to run into
  // The furthest reach of any collider lets hazards() reject a source by distance before working
  // out its outline.
  for (const Ref<Component>& r : h.colliders)
    if (const Collider* c = r.as<Collider>().tryGet()) h.reach = std::max(h.reach, reachOf(*c));
  hazardSources_.push_back(std::move(h));
}

// Returns false both when no visible button matches and when the press itself reports failure.
bool View::pressButton(const std::string& function, const std::string& argument, const GameObject* under) {
  Button* b = visibleButton(function, argument, under);
  return b && b->press();
}

GameManager* View::controller() const { return GameManager::Instance.tryGet(); }

BusVehicle* View::bus() const { return BusVehicle::current(); }

Screen View::screen() const {
  Screen s;
  const GameManager* gm = controller();
  if (!gm) return s;
  s.instruction = shown(gm->InstructionPanal);
  s.engineOnPrompt = shown(gm->TurnONEng);
  s.engineOffPrompt = shown(gm->TurnOFEng);
  s.doorButton = shown(gm->DoorOPCL);
  s.complete = shown(gm->LevelCompeletePanal);
  s.failed = shown(gm->LevelFailedPanal);
  return s;
}

BusView View::busView() const {
  BusView v;
  const BusVehicle* b = bus();
  if (!b) return v;
  const GameObject& o = b->gameObject();
  v.position = flat(o.position());
  v.forward = unitFlat(o.forward());
  v.speed = b->forwardSpeed();
  if (!b->wheels.empty()) {
    float front = -1e9f, rear = 1e9f, side = 0;
    for (const Vec3& w : b->wheels) {
      front = std::max(front, w.z);
      rear = std::min(rear, w.z);
      side = std::max(side, std::fabs(w.x));
    }
    // The floor of 1 matters to Pilot::steerFor(), where a wheelbase of zero would always give a
    // wheel angle of zero. Wheels at z = 3 and z = -2.5 give a wheelbase of 5.5 and a rear axle at
    // -2.5, a signed offset along the bus's forward direction.
    v.wheelbase = std::max(front - rear, 1.0f);
    v.rearAxle = rear;
    v.halfWidth = side + 0.25f;
  }
  // The first solid box, as GetComponents would list them (without making the list each frame).
  for (const auto& comp : o.components())
    if (const Collider* c = !comp->destroyed() && isKindOf<Collider>(*comp) ? static_cast<const Collider*>(comp.get()) : nullptr;
        c && !c->isTrigger && c->shape == Collider::Shape::Box) {
      // The box replaces the half width estimated from the wheels. The roof is a height in the
      // world, because the pilot compares it with the bottom of a hazard.
      v.halfWidth = 0.5f * c->size.x;
      v.halfLength = 0.5f * c->size.z;
      v.roof = c->worldCenter().y + 0.5f * c->size.y;
      break;
    }
  v.steerLimit = b->steerLimit;
  v.steerAtTopSpeed = b->steerAtTopSpeed;
  // From km/h to m/s: 72 becomes 20.
  v.topSpeed = b->topSpeedKmh / 3.6f;
  v.engineRunning = b->engineRunning();
  v.controlsActive = b->controlsActive();
  if (const Rigidbody* rb = o.GetComponent<Rigidbody>().tryGet())
    if (rb->isKinematic() || rb->constraints() != 0) v.controlsActive = false;  // held by a stop
  return v;
}

bool View::marker(MarkerView& out) const {
  const MyPathManager* path = MyPathManager::Instance.tryGet();
  if (!path) return false;
  const int i = path->Count;
  // Once the path's count has run past the list there is no marker to drive to, and the caller
  // gets false with `out` untouched.
  if (i < 0 || static_cast<size_t>(i) >= path->CkManagerChild.size()) return false;
  GameObject* m = path->CkManagerChild[i].object().tryGet();
  if (!m || m->destroyPending()) return false;
  out.object = m->ref();
  out.index = i;
  // Judged by the path's Count1, not by the length of the list: with Count1 = 5, index 4 is the
  // last.
  out.last = i >= path->Count1 - 1;
  // The trigger volume, where there is one, supplies the point, facing and tag, as it may sit on a
  // child away from the marker object's own position.
  const Collider* volume = volumeOf(*m);
  const GameObject& sign = volume ? volume->gameObject() : *m;
  out.point = flat(volume ? volume->worldCenter() : m->position());
  out.facing = unitFlat(sign.forward());
  out.sign = signOfTag(sign.tag());
  if (out.sign == Sign::Plain) out.sign = signOfTag(m->tag());
  return true;
}

// Rebuilds the outline only if some collider's key has changed since the last call, so a hazard
// standing still costs one comparison of keys per frame.
void View::refreshOutline(HazardSource& h, int id) {
  h.scratch.clear();
  for (const Ref<Component>& r : h.colliders) {
    ShapeKey k;
    if (const Collider* c = r.as<Collider>().tryGet()) {
      k.collider = c;
      k.inWorld = c->inWorld();
      k.transformVersion = c->gameObject().transformVersion();
      k.shape = static_cast<int>(c->shape);
      k.center = c->center;
      k.size = c->size;
      k.radius = c->radius;
      k.height = c->height;
    }
    // A collider that has gone still adds a default key, so its loss changes the list and forces a
    // rebuild.
    h.scratch.push_back(k);
  }
  if (h.haveOutline && h.scratch == h.keys) return;
  // Swapping instead of copying lets both lists keep their memory for the next frame.
  std::swap(h.keys, h.scratch);
  h.haveOutline = true;
  Hazard& z = h.outline;
  z.id = id;
  z.traffic = h.traffic;
  z.loose = h.loose;
  z.outline.clear();
  z.centre = {};
  z.bottom = 1e9f;
  z.top = -1e9f;
  for (const Ref<Component>& r : h.colliders)
    if (const Collider* c = r.as<Collider>().tryGet(); c && c->inWorld()) outlineOf(*c, z);
  // With no collider in the world the outline stays empty: this return avoids dividing by zero
  // below, and hazards() skips the source.
  if (z.outline.empty()) return;
  // The centre is the mean of the outline's points, so a box with its eight points weighs twice as
  // much as a round shape with four, whatever their sizes.
  for (const Flat& q : z.outline) {
    z.centre.x += q.x;
    z.centre.z += q.z;
  }
  z.centre.x /= static_cast<float>(z.outline.size());
  z.centre.z /= static_cast<float>(z.outline.size());
}

void View::hazards(Flat around, float range, std::vector<Hazard>& out) {
  collect();
  // Activity is tested over all sources only after something in the scene was switched on or off,
  // or after forget().
  if (!activeKnown_ || activeSeen_ != engine_.activationVersion()) {
    activeSources_.clear();
    for (size_t i = 0; i < hazardSources_.size(); ++i)
      if (const GameObject* o = hazardSources_[i].object.tryGet(); o && o->activeInHierarchy()) activeSources_.push_back(i);
    activeSeen_ = engine_.activationVersion();
    activeKnown_ = true;
  }
  // The slots of `out` are filled in place, so their outlines keep their memory.
  size_t n = 0;
  for (const size_t i : activeSources_) {
    HazardSource& h = hazardSources_[i];
    const GameObject* o = h.object.tryGet();
    if (!o || !o->activeInHierarchy()) continue;
    const Flat p = flat(o->position());
    // Distance is measured to the object's position, so its reach is added: with a range of 60 and
    // a reach of 6.5, it is kept up to 66.5 away.
    if (std::hypot(p.x - around.x, p.z - around.z) > range + h.reach) continue;
    // The index serves as the hazard's id. It stays the same until forget(), which lets Pilot
    // follow one hazard from frame to frame and measure its speed.
    refreshOutline(h, static_cast<int>(i));
    if (h.outline.outline.empty()) continue;
    if (n < out.size())
      out[n] = h.outline;
    else
      out.push_back(h.outline);
    ++n;
  }
  // Cuts off what an earlier call left behind: five hazards then and three now leaves three.
  out.resize(n);
}

// Returns the first match in the order gathered. An empty argument matches any argument, and a
// null `under` searches the whole scene.
Button* View::visibleButton(const std::string& function, const std::string& argument, const GameObject* under) {
  collect();
  for (const Ref<Button>& r : buttons_) {
    Button* b = r.tryGet();
    if (!b || !b->enabled() || !b->interactable() || !b->gameObject().activeInHierarchy()) continue;
    if (b->onClick.function != function) continue;
    if (!argument.empty() && b->onClick.argument != argument) continue;
    if (!isUnder(b->gameObject(), under)) continue;
    return b;
  }
  return nullptr;
}

bool View::pressSkip() {
  const GameManager* gm = controller();
  const GameObject* panel = gm ? gm->InstructionPanal.tryGet() : nullptr;
  // This check is needed because a null panel passed on to visibleButton() would match a Skip
  // button anywhere in the scene.
  if (!panel) return false;
  Button* b = visibleButton("GameMangerUIFunc", "Skip", panel);
  return b && b->press();
}

// Has its own loop because the button must also target the current bus, which visibleButton() does
// not compare.
bool View::pressEngine() {
  BusVehicle* target = bus();
  if (!target) return false;
  collect();
  for (const Ref<Button>& r : buttons_) {
    Button* b = r.tryGet();
    if (!b || b->onClick.function != "ToggleEngine" || b->onClick.target.tryGet() != target) continue;
    if (b->enabled() && b->interactable() && b->gameObject().activeInHierarchy()) return b->press();
  }
  return false;
}

bool View::pressDoor() {
  const GameManager* gm = controller();
  const GameObject* door = gm ? gm->DoorOPCL.tryGet() : nullptr;
  if (!door || !door->activeInHierarchy()) return false;
  // The first live button on the prompt object is pressed whatever function it calls, and its
  // result is final: the children are searched only if the object has no button itself.
  for (const Ref<Button>& r : door->GetComponents<Button>())
    if (Button* b = r.tryGet()) return b->press();
  // A door button drawn as a child of the prompt object.
  Button* b = visibleButton("DooorOpen", "", door);
  return b && b->press();
}

}  // namespace bg::bot
