/*
 * Turns scene renderers into world-space parts and keeps the small memories that animate them. A
 * renderer is offered to the model families in turn until one claims it, while a renderer made of
 * several parts is walked part by part, falling back to its own shape. Per-object memory is keyed
 * by handle and stamped with a frame counter. That counter moves only in endFrame, which therefore
 * has to run once per frame after the objects are built; without it, speeds would stop updating.
 */
#include "model.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/ui/render.h"

namespace bg::window {

namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Slot in the high half, generation in the low one: slot 3, generation 2 gives 0x300000002. An
// object with the same slot but another generation gets its own memory.
uint64_t keyOf(const GameObject& o) {
  const Handle h = o.ref().handle();
  return (static_cast<uint64_t>(h.slot) << 32) | h.generation;
}

}  // namespace

// The order of the tests decides when a name holds several words: "RoadArrow" is Road, not Glow.
// Matching is case-sensitive, and an empty name ends as Plain.
Surface surfaceOf(std::string_view m) {
  if (contains(m, "Road")) return Surface::Road;
  if (contains(m, "Building")) return Surface::Building;
  if (contains(m, "Grass") || contains(m, "Hill")) return Surface::Grass;
  if (contains(m, "Glass")) return Surface::Glass;
  if (contains(m, "Arrow") || contains(m, "Glow") || contains(m, "WaitIcon") || contains(m, "Fire"))
    return Surface::Glow;
  if (contains(m, "Pad")) return Surface::Pad;
  if (contains(m, "Finish")) return Surface::Checker;
  if (contains(m, "Coin") || contains(m, "Mirror") || contains(m, "SignPost")) return Surface::Metal;
  if (contains(m, "Ramp") || contains(m, "Barrier")) return Surface::Stripes;
  if (contains(m, "Rock") || contains(m, "Cliff") || contains(m, "Roller")) return Surface::Rock;
  return Surface::Plain;
}

ModelContext::Memory& ModelContext::of(const GameObject& o) {
  Memory& m = memories_[keyOf(o)];
  // Only the first request in a frame measures movement; later ones would see zero distance and
  // drag the speed down. A new entry has stamp 0 while frame_ starts at 1, so it always passes.
  if (m.seenFrame != frame_) {
    m.seenFrame = frame_;
    const glm::vec3 p = o.position();
    // The first sighting has no earlier position to compare with, and a zero dt would divide by
    // zero.
    if (m.havePosition && dt > 0) {
      const float now = glm::length(p - m.lastPosition) / dt;
      // From rest to a steady 10 m/s the value goes 3, 5.1, 6.57 and so on.
      m.speed += (now - m.speed) * 0.3f;  // smoothed: a draw frame may cover several steps
    }
    m.lastPosition = p;
    m.havePosition = true;
  }
  return m;
}

// The mask wraps the slot into the four values, so slot 4 shares slot 0. The reference holds until
// endFrame drops the entry.
float& ModelContext::memory(const GameObject& o, int slot) { return of(o).values[slot & 3]; }

float ModelContext::speedOf(const GameObject& o) { return of(o).speed; }

void ModelContext::endFrame() {
  // Leaves a grace period: an object last seen in frame 5 survives the ends of frames 6 and 7 and
  // goes at the end of 8.
  std::erase_if(memories_, [&](const auto& kv) { return kv.second.seenFrame + 2 < frame_; });
  ++frame_;
}

glm::mat4 worldMatrix(const GameObject& o) {
  return glm::scale(glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation()), o.lossyScale());
}

// Read right to left: size stretches the unit shape along its own axes, then it is turned, moved
// to centre and put in the frame. Scaling any later would skew a turned part.
glm::mat4 placed(const glm::mat4& frame, glm::vec3 centre, glm::vec3 size, const glm::mat4& turn) {
  return glm::scale(frame * glm::translate(glm::mat4(1), centre) * turn, size);
}

// The view borrows the material's text, so it must not outlive the material or a change of its
// name.
std::string_view materialName(const Renderer& r) {
  const Material* m = r.material().tryGet();
  return m ? std::string_view(m->name) : std::string_view();
}

// The search starts at the parent, so o itself is not tested, and the nearest match wins. On
// false, *found is left untouched.
bool hasAncestorWith(const GameObject& o, bool (*test)(const GameObject&), const GameObject** found) {
  for (const GameObject* p = o.parent().tryGet(); p; p = p->parent().tryGet())
    if (test(*p)) {
      if (found) *found = p;
      return true;
    }
  return false;
}

// The pose lays the cylinder on its side, rolls it about X, then steers about Y. Steering comes
// last so that the axle swings with the wheel.
void addWheel(std::vector<Part>& out, const glm::mat4& frame, glm::vec3 centre, float diameter, float width, float turn,
              float steerDegrees) {
  // The unit cylinder's axis is Y; a wheel's axle is the vehicle's X.
  const glm::mat4 pose = glm::rotate(glm::mat4(1), glm::radians(steerDegrees), glm::vec3(0, 1, 0)) *
                         glm::rotate(glm::mat4(1), turn, glm::vec3(1, 0, 0)) *
                         glm::rotate(glm::mat4(1), glm::radians(90.0f), glm::vec3(0, 0, 1));
  const glm::mat4 at = frame * glm::translate(glm::mat4(1), centre) * pose;
  Part tyre{Shape::Cylinder, glm::scale(at, {diameter, width, diameter}), Color{0.07f, 0.07f, 0.07f, 1},
            Surface::Plain, {diameter, width, diameter}};
  out.push_back(tyre);
  // The hub, a lighter disc a little proud of the tyre, with a spoke that shows the turning.
  Part hub{Shape::Cylinder, glm::scale(at, {diameter * 0.55f, width * 1.06f, diameter * 0.55f}),
           Color{0.7f, 0.7f, 0.72f, 1}, Surface::Metal, {diameter * 0.55f, width, diameter * 0.55f}};
  out.push_back(hub);
  // The hub looks the same at any angle, so the spoke is made wider still to stay visible: 0.385
  // against 0.371 for a 0.35 tyre.
  Part spoke{Shape::Box, glm::scale(at, {diameter * 0.5f, width * 1.1f, diameter * 0.08f}),
             Color{0.25f, 0.25f, 0.27f, 1}, Surface::Plain, {diameter * 0.5f, width, 0.08f}};
  out.push_back(spoke);
}

void buildRendererParts(const GameObject& o, const Renderer& r, Color fallback, ModelContext& ctx,
                        std::vector<Part>& out) {
  const glm::vec3 scale = glm::abs(o.lossyScale());
  // Scale is left out of the frame and multiplied into centres and sizes instead, since an uneven
  // scale would shear a part that has yaw.
  const glm::mat4 frame = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
  const Shape shape = shapeFromName(r.shape);
  const size_t n = r.partCount();
  for (size_t i = 0; i < n; ++i) {
    const RenderPart p = r.part(i);
    const glm::mat4 f = glm::rotate(glm::translate(frame, p.center * scale), glm::radians(p.yaw), glm::vec3(0, 1, 0));
    const glm::vec3 size = p.size * scale;
    const Material* m = p.material.tryGet();
    const Color color = m ? m->color : fallback;
    const std::string_view name = m ? std::string_view(m->name) : std::string_view();
    // Neighbouring traffic lights of one group run half a cycle apart, as separate ones do.
    if (shape == Shape::Box && !name.empty() && buildTownPropAt(name, f, size, color, ctx.time, int(i % 2), out))
      continue;
    out.push_back({shape, glm::scale(f, size), color, surfaceOf(name), size});
  }
}

bool buildModel(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  // The first true ends the chain. A family may claim a renderer and add nothing, as a guide arrow
  // near the bus does, which hides it.
  return buildParticles(o, r, color, ctx, out) || buildBusPart(o, r, color, ctx, out) ||
         buildVehicle(o, r, color, ctx, out) || buildPassenger(o, r, color, ctx, out) ||
         buildRouteProp(o, r, color, ctx, out) || buildCourseProp(o, r, color, ctx, out) ||
         buildTownProp(o, r, color, ctx, out);
}

}  // namespace bg::window
