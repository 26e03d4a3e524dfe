// Buses and cars on wheels: the player's bus (steered, its wheels turning with
// its speed, its door sliding open as the door's "Open" flag says), the race
// opponent and traffic cars (wheels turning with how fast their path moves them).
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "bus_look.h"
#include "model.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/path/path_mover.h"
#include "platform/ui/render.h"
#include "platform/vehicle/bus_profile.h"
#include "platform/vehicle/bus_vehicle.h"
#include "platform/vehicle/vehicle_parts.h"

namespace bg::window {

namespace {

bool isVehicleRoot(const GameObject& o) {
  return o.GetComponent<BusVehicle>().live() || o.GetComponent<BusProfile>().live() || o.GetComponent<PathMover>().live() ||
         o.tag() == "Traffic";
}

// The vehicle's frame without scale: where its wheels and lights are placed.
glm::mat4 frameOf(const GameObject& o) { return glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation()); }

glm::vec3 inFrame(const GameObject& root, const GameObject& o) {
  return glm::vec3(glm::inverse(frameOf(root)) * glm::vec4(o.position(), 1));
}

bool isWheelGroup(const GameObject* o) { return o && o->GetComponent<VehicleWheels>().live(); }

bool hasWheels(const GameObject& root) {
  for (int i = 0; i < root.childCount(); ++i)
    if (isWheelGroup(root.GetChild(i).tryGet())) return true;
  return false;
}

// The wheels' turning angle, kept on the vehicle: distance rolled over radius.
float wheelTurn(const GameObject& root, ModelContext& ctx, float radius) {
  float& turn = ctx.memory(root, 0);
  float speed = ctx.speedOf(root);
  if (const auto bus = root.GetComponent<BusVehicle>(); const BusVehicle* b = bus.tryGet()) speed = b->forwardSpeed();
  turn = std::fmod(turn + speed * ctx.dt / radius, 2 * 3.14159265f);
  return turn;
}

float steerOf(const GameObject& root) {
  const auto bus = root.GetComponent<BusVehicle>();
  const BusVehicle* b = bus.tryGet();
  return b ? b->steeringAngle() : 0.0f;
}

// Where the vehicle's own wheels stand, in its frame.
WheelPlan wheelPlan(const GameObject& root) {
  WheelPlan p;
  bool any = false;
  for (int i = 0; i < root.childCount(); ++i) {
    const GameObject* c = root.GetChild(i).tryGet();
    if (!isWheelGroup(c)) continue;
    for (int k = 0; k < c->childCount(); ++k) {
      const GameObject* w = c->GetChild(k).tryGet();
      if (!w) continue;
      const glm::vec3 at = inFrame(root, *w), s = w->lossyScale();
      if (!any) p.y = at.y, p.rearZ = at.z, p.frontZ = at.z;
      p.y = std::min(p.y, at.y);
      p.rearZ = std::min(p.rearZ, at.z);
      p.frontZ = std::max(p.frontZ, at.z);
      p.diameter = std::max(s.x, s.z);
      p.width = std::min({s.x, s.y, s.z});
      any = true;
    }
  }
  return p;
}

void lamp(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 at, glm::vec3 size, Color c, bool lit) {
  out.push_back({Shape::Box, placed(frame, at, size), lit ? c : Color{c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1},
                 lit ? Surface::Glow : Surface::Plain, size, false});
}

void lights(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, bool bus,
            const BusLamps& lamps) {
  const float halfW = size.x / 2, halfL = size.z / 2, bottom = centre.y - size.y / 2;
  const Color head{1, 0.97f, 0.85f, 1}, tail{0.9f, 0.08f, 0.05f, 1}, trim{0.08f, 0.08f, 0.09f, 1};
  const Color amber{1, 0.58f, 0.08f, 1}, reverse{0.95f, 0.95f, 1, 1};
  const float lampY = bottom + (bus ? 0.45f : 0.35f) * (bus ? 1.0f : size.y);
  for (float side : {-1.0f, 1.0f}) {
    out.push_back({Shape::Box, placed(frame, {side * (halfW - 0.35f), lampY, centre.z + halfL}, {0.45f, 0.22f, 0.06f}),
                   head, Surface::Glow, {0.45f, 0.22f, 0.06f}, false});
    // Tail lamps, bright and larger while braking.
    const glm::vec3 tailSize = lamps.braking ? glm::vec3(0.42f, 0.34f, 0.07f) : glm::vec3(0.35f, 0.25f, 0.06f);
    const Color tailNow = lamps.braking ? Color{1, 0.12f, 0.08f, 1} : tail;
    out.push_back({Shape::Box, placed(frame, {side * (halfW - 0.3f), lampY, centre.z - halfL}, tailSize), tailNow,
                   Surface::Glow, tailSize, false});
    if (!bus) continue;
    // Reversing lamps beside the tails, indicators at the four corners.
    lamp(out, frame, {side * (halfW - 0.75f), lampY, centre.z - halfL - 0.01f}, {0.22f, 0.2f, 0.06f}, reverse,
         lamps.reversing);
    const bool blinking = lamps.indicator == (side < 0 ? -1 : 1) && lamps.blinkOn;
    for (float end : {-1.0f, 1.0f})
      lamp(out, frame, {side * (halfW - 0.08f), lampY + 0.3f, centre.z + end * (halfL + 0.01f)},
           {0.2f, 0.18f, 0.07f}, amber, blinking);
  }
  // Bumpers, dark, round the bottom of both ends.
  for (float end : {-1.0f, 1.0f})
    out.push_back({Shape::Box, placed(frame, {0, bottom + 0.18f, centre.z + end * (halfL + 0.04f)},
                                      {size.x + 0.06f, 0.3f, 0.14f}),
                   trim, Surface::Plain, {size.x, 0.3f, 0.14f}});
  if (bus) {
    // The destination sign above the windscreen, lit.
    out.push_back({Shape::Box, placed(frame, {0, centre.y + size.y / 2 - 0.3f, centre.z + halfL + 0.02f},
                                      {size.x * 0.7f, 0.3f, 0.04f}),
                   Color{1, 0.6f, 0.1f, 1}, Surface::Glow, {size.x * 0.7f, 0.3f, 0.04f}, false});
    // A dark skirt along both sides, between the wheels.
    for (float side : {-1.0f, 1.0f})
      out.push_back({Shape::Box, placed(frame, {side * (halfW + 0.01f), bottom + 0.2f, centre.z}, {0.04f, 0.3f, size.z * 0.96f}),
                     trim, Surface::Plain, {0.04f, 0.3f, size.z}});
  }
}

}  // namespace

bool buildBusPart(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  const GameObject* root = nullptr;
  if (!hasAncestorWith(o, isVehicleRoot, &root)) return false;
  const glm::mat4 frame = frameOf(*root);
  const glm::vec3 scale = o.lossyScale();

  // A wheel of the vehicle's own: its axle across the vehicle, whatever way
  // the content turned the cylinder.
  if (r.shape == "cylinder" && isWheelGroup(o.parent().tryGet())) {
    const glm::vec3 at = inFrame(*root, o);
    const float diameter = std::max(scale.x, scale.z), width = std::min({scale.x, scale.y, scale.z});
    addWheel(out, frame, at, diameter, width, wheelTurn(*root, ctx, diameter / 2), at.z > 0 ? steerOf(*root) : 0.0f);
    return true;
  }

  // The door leaf slides back along the side as its door opens.
  const GameObject* door = nullptr;
  if (hasAncestorWith(o, [](const GameObject& g) {
        const auto a = g.GetComponent<Animator>();
        return a.live() && a->flags().count("Open") > 0;
      }, &door)) {
    float& open = ctx.memory(*door, 1);
    const float want = door->GetComponent<Animator>()->GetBool("Open") ? 1.0f : 0.0f;
    open += std::clamp(want - open, -ctx.dt * 2.5f, ctx.dt * 2.5f);
    const glm::vec3 local = inFrame(*root, o);
    const float side = local.x >= 0 ? 1.0f : -1.0f;
    const glm::vec3 shift = glm::mat3_cast(root->rotation()) * glm::vec3(side * 0.1f * open, 0, -1.2f * open);
    out.push_back({Shape::Box, glm::translate(glm::mat4(1), shift) * worldMatrix(o), color, surfaceOf(materialName(r)),
                   scale});
    return true;
  }

  // A body: the box itself, with lamps and bumpers, and wheels where the
  // vehicle has none of its own.
  if (r.shape != "box" || !o.GetComponent<VehicleBody>().live()) return false;
  out.push_back({Shape::Box, worldMatrix(o), color, Surface::Plain, scale});
  const glm::vec3 centre = inFrame(*root, o);
  const bool bus = scale.z > 7;
  lights(out, frame, centre, scale, bus, lampsOf(*root, ctx));
  if (bus) addBuild(out, frame, centre, scale, color, buildOf(*root), wheelPlan(*root), ctx.memory(*root, 0));
  if (!hasWheels(*root)) {
    const float d = bus ? 1.0f : 0.7f, w = bus ? 0.35f : 0.25f;
    const float y = centre.y - scale.y / 2 + (bus ? 0.2f : 0.0f);
    const float turn = wheelTurn(*root, ctx, d / 2);
    const float axle = scale.z / 2 - (bus ? 2.6f : 0.9f);
    for (float side : {-1.0f, 1.0f})
      for (float end : {-1.0f, 1.0f})
        addWheel(out, frame, {side * (scale.x / 2 - w / 2 + 0.02f), y, centre.z + end * axle}, d, w, turn,
                 end > 0 ? steerOf(*root) : 0.0f);
  }
  return true;
}

}  // namespace bg::window
