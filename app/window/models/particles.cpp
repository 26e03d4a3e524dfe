// Fireworks: each active firework object is a burst of sparks that fly out,
// fall and fade, again and again, in its material's colour.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"

namespace bg::window {

namespace {

constexpr int kSparks = 28;
constexpr float kCycle = 1.6f, kSpeed = 9, kGravity = 6;

// Unsigned arithmetic wraps by rule, and the mask clears the top bit, so the result lies in 0 to
// 1. The same n always gives the same value, so sparks need no stored state.
float hash(uint32_t n) {
  n = (n << 13) ^ n;
  return static_cast<float>((n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7fffffffu) / 2147483647.0f;
}

}  // namespace

bool buildParticles(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  if (materialName(r).find("Fire") == std::string_view::npos) return false;
  const uint32_t seed = o.ref().handle().slot * 977u;
  // The seed shifts each firework within the cycle so they don't burst together. The next line
  // must use the same shifted time: 4.0 s gives round 2 and local 0.8.
  const float local = std::fmod(ctx.time + hash(seed) * kCycle, kCycle);
  const uint32_t round = static_cast<uint32_t>((ctx.time + hash(seed) * kCycle) / kCycle);
  const glm::vec3 origin = o.position() + glm::vec3(0, 6 + 3 * hash(seed + round), 0);
  const float life = 1 - local / kCycle;
  for (int i = 0; i < kSparks; ++i) {
    const uint32_t k = seed + round * 131u + static_cast<uint32_t>(i) * 7u;
    // An even height z with an even angle spreads directions evenly over the sphere; z stays
    // within -1 to 1, so the root is real.
    const float theta = 6.2831853f * hash(k), z = 2 * hash(k + 1) - 1;
    const float rxy = std::sqrt(1 - z * z);
    const glm::vec3 dir(rxy * std::cos(theta), z, rxy * std::sin(theta));
    const glm::vec3 p = origin + dir * (kSpeed * local) + glm::vec3(0, -0.5f * kGravity * local * local, 0);
    // Shrinks from 0.4 m at the burst to 0.05 m.
    const float size = 0.35f * life + 0.05f;
    const Color c{std::min(1.0f, color.r + 0.3f * life), std::min(1.0f, color.g + 0.3f * life),
                  std::min(1.0f, color.b + 0.3f * life), 1};
    out.push_back({Shape::Box, glm::scale(glm::translate(glm::mat4(1), p), glm::vec3(size)), c, Surface::Glow,
                   glm::vec3(size), false});
  }
  return true;
}

}  // namespace bg::window
