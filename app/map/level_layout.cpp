#include "level_layout.h"

#include <cmath>
#include <cstdio>
#include <set>

#include <glm/trigonometric.hpp>

#include "game_types.h"
#include "platform/content/field_value.h"
#include "platform/content/loader.h"
#include "platform/content/registry.h"
#include "platform/physics/collider.h"
#include "platform/ui/render.h"

namespace bg::map {

namespace {

// Tags of solid things that a driver must keep clear of.
const std::set<std::string> kHazardTags = {"Damage", "PesMode1", "Traffic"};
// Tags of the markers a stop sequence puts the bus on.
const std::set<std::string> kStopTags = {"Go", "Go1", "Stop"};

Point flat(const Vec3& v) { return {v.x, v.z}; }

double yawOf(const GameObject& o) {
  const Vec3 f = o.forward();
  return std::atan2(f.x, f.z) * 180.0 / M_PI;
}

std::string hexColour(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

// A field of a component read through the registry (private fields too), or null.
nlohmann::json fieldOf(Component& c, const char* name) {
  const TypeInfo* t = Registry::instance().typeOf(c);
  const FieldInfo* f = t ? t->field(name) : nullptr;
  return f ? readField(c, *f) : nlohmann::json();
}

Vec3 vecOr(const nlohmann::json& j, Vec3 fallback) {
  if (!j.is_array() || j.size() != 3) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The outline from above of a unit shape (box or round) scaled and placed by
// `o`'s transform, around local `centre` with local half extents `half`.
Outline outlineOf(const GameObject& o, bool round, Vec3 centre, Vec3 half) {
  Outline out;
  out.obj = o.path();
  out.tag = o.tag();
  if (round) {
    constexpr int kSides = 16;
    for (int i = 0; i < kSides; ++i) {
      const double a = 2 * M_PI * i / kSides;
      out.points.push_back(flat(o.transformPoint(
          centre + Vec3(static_cast<float>(std::sin(a)) * half.x, 0, static_cast<float>(std::cos(a)) * half.z))));
    }
  } else {
    for (const auto& [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      out.points.push_back(flat(o.transformPoint(centre + Vec3(sx * half.x, 0, sz * half.z))));
  }
  out.top = o.transformPoint(centre + Vec3(0, half.y, 0)).y;
  return out;
}

// The outline of a box part: centred at `centre` in `o`'s frame, turned `yaw`
// degrees about its Y axis, half extents `half` (in the object's units).
Outline partOutline(const GameObject& o, Vec3 centre, float yaw, Vec3 half) {
  Outline out;
  out.obj = o.path();
  out.tag = o.tag();
  const float c = std::cos(glm::radians(yaw)), s = std::sin(glm::radians(yaw));
  for (const auto& [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
    const float x = sx * half.x, z = sz * half.z;
    out.points.push_back(flat(o.transformPoint(centre + Vec3(x * c + z * s, 0, -x * s + z * c))));
  }
  out.top = o.transformPoint(centre + Vec3(0, half.y, 0)).y;
  return out;
}

Outline colliderOutline(const GameObject& o, Component& collider) {
  const std::string shape = fieldOf(collider, "shape").is_string() ? fieldOf(collider, "shape").get<std::string>() : "";
  const Vec3 centre = vecOr(fieldOf(collider, "center"), {0, 0, 0});
  if (shape == "sphere" || shape == "capsule") {
    const nlohmann::json r = fieldOf(collider, "radius");
    const float radius = r.is_number() ? r.get<float>() : 0.5f;
    const nlohmann::json h = fieldOf(collider, "height");
    const float halfHeight = shape == "capsule" && h.is_number() ? h.get<float>() / 2 : radius;
    return outlineOf(o, true, centre, {radius, halfHeight, radius});
  }
  return outlineOf(o, false, centre, vecOr(fieldOf(collider, "size"), {1, 1, 1}) * 0.5f);
}

bool hasComponent(const GameObject& o, std::string_view type) {
  for (const auto& c : o.components())
    if (c->typeName() == type) return true;
  return false;
}

// Moving solid things (a body of their own, or a path mover) count as hazards too.
bool isHazard(const GameObject& o) {
  return kHazardTags.count(o.tag()) || hasComponent(o, "Rigidbody") || hasComponent(o, "PathMover");
}

// "Road", and a mode's own roads ("StRoad").
bool isRoadMaterial(const std::string& name) { return name.find("Road") != std::string::npos; }

std::string fillOf(const AssetRef<Material>& m) { return m.live() ? hexColour(m->color) : "#999999"; }

// What a renderer covers on the ground, filled with its material's colour.
Outline rendererOutline(const GameObject& o, const Renderer& r) {
  Outline shape = outlineOf(o, r.shape != "box", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  shape.fill = fillOf(r.material());
  return shape;
}

// Each outline a renderer draws (one per part for a renderer of parts), with
// whether its material is a road's.
template <class F>
void forEachRendererOutline(const GameObject& o, const Renderer& r, F&& each) {
  if (!r.hasParts()) {
    each(rendererOutline(o, r), isRoadMaterial(r.material().name()));
    return;
  }
  const bool round = r.shape != "box";
  for (size_t i = 0, n = r.partCount(); i < n; ++i) {
    const RenderPart p = r.part(i);
    Outline shape = round ? outlineOf(o, true, p.center, p.size * 0.5f) : partOutline(o, p.center, p.yaw, p.size * 0.5f);
    shape.fill = fillOf(p.material);
    each(std::move(shape), isRoadMaterial(p.material.name()));
  }
}

// Each outline of a collider: its shape, or each of its parts.
template <class F>
void forEachColliderOutline(const GameObject& o, Component& c, F&& each) {
  const auto* parts = isKindOf<Collider>(c) ? static_cast<const Collider*>(&c) : nullptr;
  if (!parts || !parts->hasParts()) {
    each(colliderOutline(o, c));
    return;
  }
  for (size_t i = 0; i < parts->partSizes.size() && i < parts->partCenters.size(); ++i)
    each(partOutline(o, parts->partCenters[i], i < parts->partYaws.size() ? parts->partYaws[i] : 0.0f,
                     parts->partSizes[i] * 0.5f));
}

class Gatherer {
 public:
  explicit Gatherer(LevelLayout& out) : out_(out) {}

  void visit(GameObject& o) {
    if (o.tag() == "StartingPoint") out_.starts.push_back({o.path(), o.tag(), flat(o.position()), yawOf(o)});
    if (kStopTags.count(o.tag())) out_.stops.push_back({o.path(), o.tag(), flat(o.position()), yawOf(o)});
    if (o.tag() == "GuideArrow") arrows_.push_back({o.path(), o.tag(), flat(o.position()), yawOf(o)});
    for (const auto& c : o.components()) {
      if (c->destroyed()) continue;
      const std::string_view type = c->typeName();
      if (type == "Renderer") {
        forEachRendererOutline(o, static_cast<const Renderer&>(*c), [&](Outline shape, bool road) {
          if (road) out_.roads.push_back(shape);
          out_.scenery.push_back(std::move(shape));
        });
      } else if (type == "Collider") {
        const nlohmann::json trigger = fieldOf(*c, "isTrigger");
        std::vector<Outline>& into = trigger.is_boolean() && trigger.get<bool>() ? out_.volumes
                                     : isHazard(o)                              ? out_.hazards
                                                                                : out_.solids;
        forEachColliderOutline(o, *c, [&](Outline shape) { into.push_back(std::move(shape)); });
      } else if (type == "PathMover") {
        MoverPath path;
        path.obj = o.path();
        const nlohmann::json loop = fieldOf(*c, "loop");
        path.loop = loop.is_boolean() && loop.get<bool>();
        const TypeInfo* t = Registry::instance().typeOf(*c);
        const FieldInfo* f = t ? t->field("waypoints") : nullptr;
        const size_t n = f ? f->size(f->address(c.get())) : 0;
        for (size_t i = 0; i < n; ++i)
          if (const auto w = referencedObject(*c, *f, i); w && w->live()) path.points.push_back(flat((*w)->position()));
        if (!path.points.empty()) out_.movers.push_back(std::move(path));
      }
    }
    for (GameObject* child : o.children()) visit(*child);
  }

  // Guide arrows (modes that lay arrows along the road) stand in for route markers.
  void finish() {
    if (out_.markers.empty()) out_.markers = std::move(arrows_);
  }

 private:
  LevelLayout& out_;
  std::vector<Marker> arrows_;
};

// The route guidance's marker group of the level, in its child order: the
// order in which the guidance shows them.
void routeMarkers(Engine& engine, int level, LevelLayout& out) {
  Component* guidance = engine.findComponentByType("MyPathManager");
  const TypeInfo* t = guidance ? Registry::instance().typeOf(*guidance) : nullptr;
  const FieldInfo* f = t ? t->field("CheckPointManager") : nullptr;
  if (!f || !f->isArray || static_cast<size_t>(level) >= f->size(f->address(guidance))) return;
  const auto group = referencedObject(*guidance, *f, static_cast<size_t>(level));
  if (!group || !group->live()) return;
  for (GameObject* m : (*group)->children()) out.markers.push_back({m->path(), m->tag(), flat(m->position()), yawOf(*m)});
}

// Roads the levels share (a town that every level drives through), laid out
// outside the level objects: the roads of every root but the one holding the
// levels. Only roads: the rest of a shared world is no part of one level.
void sharedRoads(Engine& engine, const GameObject& levelObject, LevelLayout& out) {
  const GameObject* levelsRoot = &levelObject;
  while (const GameObject* up = levelsRoot->parent().tryGet()) levelsRoot = up;
  std::vector<const GameObject*> todo;
  for (const GameObject* root : engine.roots())
    if (root != levelsRoot) todo.push_back(root);
  while (!todo.empty()) {
    const GameObject& o = *todo.back();
    todo.pop_back();
    for (const auto& c : o.components()) {
      if (c->destroyed() || c->typeName() != "Renderer") continue;
      forEachRendererOutline(o, static_cast<const Renderer&>(*c), [&](Outline shape, bool road) {
        if (road) out.roads.push_back(std::move(shape));
      });
    }
    for (const GameObject* child : o.children()) todo.push_back(child);
  }
}

}  // namespace

LevelLayout loadLevelLayout(Engine& engine, const std::filesystem::path& contentDir, GameMode mode, int level) {
  registerGameTypes();
  installContent(engine, contentDir);
  const std::string sceneName = modeScene(mode);
  int index = -1;
  for (size_t i = 0; i < engine.buildList().size(); ++i)
    if (engine.buildList()[i].name == sceneName) index = static_cast<int>(i);
  if (index < 0) throw MapError("the build list has no scene \"" + sceneName + "\" for " + modeName(mode) + " mode");
  // The scene's objects are created but never woken: the map shows the level
  // as the content lays it out, before any game code moves a thing.
  engine.loadSceneNow(index);
  return gatherLevelLayout(engine, mode, level);
}

LevelLayout gatherLevelLayout(Engine& engine, GameMode mode, int level) {
  const std::string sceneName = modeScene(mode);
  const char* type = modeInfo(mode).controller;
  if (!Registry::instance().find(type)) throw MapError(std::string("this build has no ") + modeName(mode) + " mode (" + type + ")");
  Component* controller = engine.findComponentByType(type);
  if (!controller) throw MapError("scene \"" + sceneName + "\" has no " + type);
  const FieldInfo* levels = Registry::instance().typeOf(*controller)->field("Levels");
  const size_t count = levels && levels->isArray ? levels->size(levels->address(controller)) : 0;
  if (level < 0 || static_cast<size_t>(level) >= count)
    throw MapError(std::string(modeName(mode)) + " mode has levels 0 to " + std::to_string(static_cast<int>(count) - 1) +
                   " (" + type + ".Levels), no level " + std::to_string(level));
  const auto levelObject = referencedObject(*controller, *levels, static_cast<size_t>(level));
  if (!levelObject || !levelObject->live())
    throw MapError(std::string(type) + ".Levels[" + std::to_string(level) + "] refers to nothing");

  LevelLayout out;
  out.mode = modeName(mode);
  out.level = level;
  out.levelObject = (*levelObject)->path();
  if (mode == GameMode::Route) routeMarkers(engine, level, out);
  Gatherer g(out);
  g.visit(**levelObject);
  g.finish();
  sharedRoads(engine, **levelObject, out);
  return out;
}

}  // namespace bg::map
