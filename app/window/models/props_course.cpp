// The challenge and stunt courses' props: coins that spin, guide arrows that
// float and point, checkpoint flags that wave.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg::window {

namespace {

bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// A guide arrow the bus has reached would stick through its body: it is not
// drawn within this reach of the bus's centre (the bus is about 12 m long).
constexpr float kArrowReach = 7.5f, kArrowReachUp = 5.0f;

bool besideTheBus(const glm::vec3& p) {
  const BusVehicle* bus = BusVehicle::current();
  if (!bus || !bus->gameObject().activeInHierarchy()) return false;
  const glm::vec3 b = bus->gameObject().position();
  return std::hypot(p.x - b.x, p.z - b.z) < kArrowReach && std::abs(p.y - b.y) < kArrowReachUp;
}

}  // namespace

bool buildCourseProp(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  const std::string_view material = materialName(r);
  const glm::vec3 s = o.lossyScale();
  const GameObject* parent = o.parent().tryGet();

  if (contains(material, "Coin") || (parent && parent->tag() == "Coin" && r.shape == "cylinder")) {
    // Spins about the upright through its centre.
    const glm::mat4 spin = glm::rotate(glm::mat4(1), ctx.time * 3.0f, glm::vec3(0, 1, 0));
    const glm::mat4 m = glm::translate(glm::mat4(1), o.position()) * spin * glm::mat4_cast(o.rotation());
    out.push_back({r.shape == "box" ? Shape::Box : Shape::Cylinder, glm::scale(m, s), color, Surface::Metal, s});
    return true;
  }
  if (contains(material, "Arrow") && r.shape == "box") {
    // A shaft and a head of two slanted bars, pointing along the arrow's forward.
    if (besideTheBus(o.position())) return true;
    const float bob = 0.15f * std::sin(ctx.time * 2.5f + o.position().z * 0.1f);
    const glm::mat4 frame = glm::translate(glm::mat4(1), o.position() + glm::vec3(0, bob, 0)) * glm::mat4_cast(o.rotation());
    out.push_back({Shape::Box, placed(frame, {0, 0, -s.z * 0.15f}, {s.x * 0.45f, s.y, s.z * 0.7f}), color, Surface::Glow,
                   s, false});
    for (float side : {-1.0f, 1.0f}) {
      const glm::mat4 turn = glm::rotate(glm::mat4(1), glm::radians(side * 40.0f), glm::vec3(0, 1, 0));
      out.push_back({Shape::Box, placed(frame, {side * s.x * 0.3f, 0, s.z * 0.28f}, {s.x * 0.35f, s.y, s.z * 0.45f}, turn),
                     color, Surface::Glow, s, false});
    }
    return true;
  }
  if (contains(material, "Flag") && r.shape == "box") {
    // The cloth waves about its pole side.
    const float wave = 12 * std::sin(ctx.time * 4 + o.position().x);
    const glm::mat4 m = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation()) *
                        glm::rotate(glm::mat4(1), glm::radians(wave), glm::vec3(0, 1, 0));
    out.push_back({Shape::Box, glm::scale(m, s), color, Surface::Plain, s});
    return true;
  }
  return false;
}

}  // namespace bg::window
