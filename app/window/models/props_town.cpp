// The town the world kit builds: guard-railed kerbs, dashed road markings,
// walls with a coping, fences of posts and rails, hedges, trees, street lamps,
// benches, bus shelters, traffic lights that cycle, parked cars. Each is one
// box in the scene (its collider, when it has one); the parts here stay inside
// that box, so what a bus hits is what it sees.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"

namespace bg::window {

namespace {

// Alpha is kept, so shaded glass stays as transparent as before. A factor above 1 brightens, and
// the result is not clamped here.
Color shade(Color c, float k) { return Color{c.r * k, c.g * k, c.b * k, c.a}; }

// Evenly spaced stations along a length, at most `cap` of them, never closer than `every`.
int stations(float length, float every, int cap) { return std::clamp(int(length / every) + 1, 2, cap); }

void guardKerb(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  // Offsets are measured from the box's centre, so -s.y / 2 is the ground. A box lower than 0.2
  // becomes all stone.
  const float stone = std::min(0.2f, s.y);
  out.push_back({Shape::Box, placed(f, {0, -s.y / 2 + stone / 2, 0}, {s.x, stone, s.z}), color, Surface::Plain,
                 {s.x, stone, s.z}});
  const Color rail{0.62f, 0.64f, 0.66f, 1};
  // 0.06 is half the rail's thickness, which puts the rail's upper face level with the top of the
  // box.
  const float top = s.y / 2 - 0.06f;
  const bool alongZ = s.z >= s.x;
  out.push_back({Shape::Box, placed(f, {0, top, 0}, alongZ ? glm::vec3{0.1f, 0.12f, s.z} : glm::vec3{s.x, 0.12f, 0.1f}),
                 rail, Surface::Metal, {s.x, 0.12f, s.z}, false});
  const float longest = std::max(s.x, s.z);
  // There are at least two posts, so n - 1 below is never zero. A 9 m kerb gets int(3) + 1 = 4
  // posts, at -4.4, -1.47, 1.47 and 4.4; the 0.1 inset keeps the end posts within the length. Past
  // the cap of 24 the gaps grow instead.
  const int n = stations(longest, 3.0f, 24);
  const float foot = -s.y / 2 + stone;
  for (int i = 0; i < n; ++i) {
    const float t = -longest / 2 + 0.1f + (longest - 0.2f) * float(i) / float(n - 1);
    const glm::vec3 at = alongZ ? glm::vec3{0, (foot + top) / 2, t} : glm::vec3{t, (foot + top) / 2, 0};
    // Each post runs from the top of the stone to the middle of the rail, so no gap shows at
    // either end.
    out.push_back({Shape::Box, placed(f, at, {0.08f, top - foot, 0.08f}), rail, Surface::Metal,
                   {0.08f, top - foot, 0.08f}, false});
  }
}

// Dashes run along z, whichever side is longer, unlike the kerb and the fence, which follow their
// longer side.
void dashes(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  // A 20 m line gives int(3.33) = 3 dashes with a pitch of 6.67, centred at -6.67, 0 and 6.67,
  // each 3 m long. A 4 m line keeps one dash of 2 m, half its pitch. Beyond 360 m the count stays
  // at 60 and the gaps widen.
  const int n = std::clamp(int(s.z / 6), 1, 60);
  const float pitch = s.z / float(n);
  for (int i = 0; i < n; ++i) {
    const float z = -s.z / 2 + pitch * (float(i) + 0.5f);
    out.push_back({Shape::Box, placed(f, {0, 0, z}, {s.x, s.y, std::min(3.0f, pitch * 0.5f)}), color, Surface::Plain,
                   {s.x, s.y, 3}, false});
  }
}

void fence(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  const bool alongZ = s.z >= s.x;
  const float length = alongZ ? s.z : s.x;
  // A 10 m fence gets five posts, centred at -5, -2.5, 0, 2.5 and 5. The minimum of two keeps the
  // division by n - 1 valid.
  const int n = stations(length, 2.5f, 40);
  for (int i = 0; i < n; ++i) {
    const float t = -length / 2 + length * float(i) / float(n - 1);
    out.push_back({Shape::Box, placed(f, alongZ ? glm::vec3{0, 0, t} : glm::vec3{t, 0, 0}, {0.12f, s.y, 0.12f}),
                   shade(color, 0.8f), Surface::Plain, {0.12f, s.y, 0.12f}});
  }
  // The rails are placed as fractions of the height from the centre, so they lie at 65% and 30% of
  // the way up.
  for (float y : {0.15f, -0.2f})
    out.push_back({Shape::Box, placed(f, {0, s.y * y, 0}, alongZ ? glm::vec3{0.06f, 0.12f, s.z} : glm::vec3{s.x, 0.12f, 0.06f}),
                   color, Surface::Plain, {0.06f, 0.12f, length}});
}

void tree(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  // The trunk ends inside the crown, which starts at 30% of the height: a 10 m tree has a trunk up
  // to 4.5 m and a crown from 3 m to 10 m.
  const float trunk = s.y * 0.45f;
  out.push_back({Shape::Cylinder, placed(f, {0, -s.y / 2 + trunk / 2, 0}, {s.x * 0.12f, trunk, s.z * 0.12f}),
                 Color{0.4f, 0.28f, 0.17f, 1}, Surface::Plain, {0.3f, trunk, 0.3f}});
  out.push_back({Shape::Sphere, placed(f, {0, s.y * 0.15f, 0}, {s.x, s.y * 0.7f, s.z}), color, Surface::Grass,
                 {s.x, s.y * 0.7f, s.z}});
}

void lamp(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  out.push_back({Shape::Cylinder, placed(f, {0, 0, 0}, {0.18f, s.y, 0.18f}), color, Surface::Metal, {0.18f, s.y, 0.18f}});
  // The arm reaches out over the kerb, towards the road (the lamp's forward).
  out.push_back({Shape::Box, placed(f, {0, s.y / 2 - 0.1f, 0.7f}, {0.1f, 0.1f, 1.4f}), color, Surface::Metal,
                 {0.1f, 0.1f, 1.4f}, false});
  // The lantern's top is 1 cm below the underside of the arm, and its middle is near the arm's far
  // end at 1.4.
  out.push_back({Shape::Box, placed(f, {0, s.y / 2 - 0.22f, 1.35f}, {0.35f, 0.12f, 0.6f}), Color{1, 0.95f, 0.75f, 1},
                 Surface::Glow, {0.35f, 0.12f, 0.6f}, false});
}

// The seat runs along z and faces +x, with the back on the -x side. Heights are fixed lengths up
// from the bottom of the box, so a taller box does not raise the seat.
void bench(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  out.push_back({Shape::Box, placed(f, {0, -s.y / 2 + 0.45f, 0.05f}, {s.x * 0.8f, 0.08f, s.z}), color, Surface::Plain,
                 {s.x, 0.08f, s.z}});
  out.push_back({Shape::Box, placed(f, {0, -s.y / 2 + 0.72f, -s.x * 0.35f}, {s.x * 0.15f, 0.4f, s.z}), color,
                 Surface::Plain, {0.1f, 0.4f, s.z}});
  // The legs end at 0.44 and the seat's underside is at 0.41, so they overlap and leave no gap.
  for (float z : {-0.4f, 0.4f})
    out.push_back({Shape::Box, placed(f, {0, -s.y / 2 + 0.22f, z * s.z}, {s.x * 0.7f, 0.44f, 0.08f}),
                   Color{0.2f, 0.2f, 0.22f, 1}, Surface::Metal, {0.5f, 0.44f, 0.08f}});
}

// Glass closes the -x side and both z ends; the +x side stays open. The seat lies towards the back
// glass.
void shelter(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  out.push_back({Shape::Box, placed(f, {0, s.y / 2 - 0.05f, 0}, {s.x, 0.1f, s.z}), color, Surface::Plain,
                 {s.x, 0.1f, s.z}});
  out.push_back({Shape::Box, placed(f, {-s.x / 2 + 0.05f, 0, 0}, {0.05f, s.y, s.z}), Color{0.6f, 0.8f, 0.9f, 0.45f},
                 Surface::Glass, {0.05f, s.y, s.z}, false});
  for (float z : {-1.0f, 1.0f})
    out.push_back({Shape::Box, placed(f, {0, 0, z * (s.z / 2 - 0.05f)}, {s.x, s.y, 0.05f}),
                   Color{0.6f, 0.8f, 0.9f, 0.45f}, Surface::Glass, {s.x, s.y, 0.05f}, false});
  out.push_back({Shape::Box, placed(f, {-s.x * 0.2f, -s.y / 2 + 0.45f, 0}, {s.x * 0.4f, 0.08f, s.z * 0.8f}),
                 shade(color, 0.7f), Surface::Plain, {s.x * 0.4f, 0.08f, s.z}});
}

void trafficLight(const glm::mat4& f, glm::vec3 s, Color color, float time, int phase, std::vector<Part>& out) {
  out.push_back({Shape::Cylinder, placed(f, {0, 0, 0}, {0.14f, s.y, 0.14f}), Color{0.35f, 0.36f, 0.38f, 1},
                 Surface::Metal, {0.14f, s.y, 0.14f}});
  out.push_back({Shape::Box, placed(f, {0, s.y / 2 - 0.5f, 0.1f}, {0.35f, 0.95f, 0.25f}), color, Surface::Plain,
                 {0.35f, 0.95f, 0.25f}});
  // A 12 s cycle: green, amber, red; lights on different corners run half a cycle apart.
  const float t = std::fmod(time + float(phase) * 6.0f, 12.0f);
  // Green lasts 5 s, amber 1 s and red 6 s. Phase 1 starts at t = 6, so it is red for exactly the
  // time phase 0 is green or amber.
  const int lit = t < 5 ? 2 : t < 6 ? 1 : 0;
  // The order is top to bottom, since the loop puts each lamp 0.3 below the last; `lit` indexes
  // this array, so the two must change together.
  const Color lamps[3] = {{1, 0.15f, 0.1f, 1}, {1, 0.7f, 0.1f, 1}, {0.2f, 1, 0.35f, 1}};
  for (int i = 0; i < 3; ++i) {
    const bool on = i == lit;
    out.push_back({Shape::Sphere, placed(f, {0, s.y / 2 - 0.2f - 0.3f * float(i), 0.23f}, {0.2f, 0.2f, 0.06f}),
                   on ? lamps[i] : shade(lamps[i], 0.25f), on ? Surface::Glow : Surface::Plain, {0.2f, 0.2f, 0.06f},
                   false});
  }
}

// Body and glass have fixed heights above the bottom of the box: the body spans 0.3 to 0.9 and the
// cabin 0.9 to 1.4, so they meet without a gap.
void parkedCar(const glm::mat4& f, glm::vec3 s, Color color, std::vector<Part>& out) {
  const float wheel = 0.6f;
  out.push_back({Shape::Box, placed(f, {0, -s.y / 2 + wheel * 0.5f + 0.3f, 0}, {s.x, 0.6f, s.z}), color,
                 Surface::Metal, {s.x, 0.6f, s.z}});
  out.push_back({Shape::Box, placed(f, {0, -s.y / 2 + wheel * 0.5f + 0.85f, -0.2f}, {s.x * 0.9f, 0.5f, s.z * 0.55f}),
                 Color{0.55f, 0.7f, 0.85f, 1}, Surface::Glass, {s.x, 0.5f, s.z * 0.55f}});
  // Each wheel's centre is half its diameter above the bottom of the box, so the tyre touches the
  // ground.
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f})
      addWheel(out, f, {x * (s.x / 2 - 0.15f), -s.y / 2 + wheel / 2, z * (s.z / 2 - 0.8f)}, wheel, 0.22f, 0, 0);
}

}  // namespace

// Works from a material name, a frame and a size, with no scene object. The frame must carry no
// scale, because sizes are passed separately in `s` and would otherwise count twice. An unknown
// name returns false and adds nothing.
bool buildTownPropAt(std::string_view m, const glm::mat4& f, glm::vec3 s, Color color, float time, int phase,
                     std::vector<Part>& out) {
  const glm::mat4 whole = glm::scale(f, s);
  if (m == "GuardKerb") {
    guardKerb(f, s, color, out);
  } else if (m == "Marking") {
    dashes(f, s, color, out);
  } else if (m == "Wall") {
    out.push_back({Shape::Box, whole, color, Surface::Building, s});
    // The coping is centred on the wall's top edge and overhangs it by 0.05 on each side.
    out.push_back({Shape::Box, placed(f, {0, s.y / 2, 0}, {s.x + 0.1f, 0.12f, s.z + 0.1f}), shade(color, 1.25f),
                   Surface::Plain, {s.x, 0.12f, s.z}});
  } else if (m == "Fence") {
    fence(f, s, color, out);
  } else if (m == "Hedge") {
    out.push_back({Shape::Box, placed(f, {0, -0.1f, 0}, {s.x, s.y * 0.9f, s.z}), color, Surface::Grass, s});
    // The narrower, lighter crown spans 0.3 to 0.5 of the height above the centre, so it ends at
    // the top of the box.
    out.push_back({Shape::Box, placed(f, {0, s.y * 0.4f, 0}, {s.x * 0.8f, s.y * 0.2f, s.z * 0.98f}), shade(color, 1.1f),
                   Surface::Grass, s});
  } else if (m == "Tree") {
    tree(f, s, color, out);
  } else if (m == "Lamp") {
    lamp(f, s, color, out);
  } else if (m == "Bench") {
    bench(f, s, color, out);
  } else if (m == "BusShelter") {
    shelter(f, s, color, out);
  } else if (m == "TrafficLight") {
    trafficLight(f, s, color, time, phase, out);
  } else if (m == "ParkedCar") {
    parkedCar(f, s, color, out);
  } else {
    return false;
  }
  return true;
}

bool buildTownProp(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  const std::string_view m = materialName(r);
  if (m.empty() || r.shape != "box") return false;
  const glm::mat4 f = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
  // The slot's parity picks the traffic light's phase: slots 4 and 7 run six seconds apart, 4 and
  // 6 together.
  return buildTownPropAt(m, f, o.lossyScale(), color, ctx.time, int(o.ref().handle().slot % 2), out);
}

}  // namespace bg::window
