/*
 * Finds road boxes that cross another road at a slant on nearly the same level, and turns the
 * shorter of each pair into a plain, slightly raised patch. The comparison of pairs is kept
 * between calls and redone when a road's matrix or size changes. The patching itself is applied on
 * each call, so the parts are expected to arrive freshly built, still marked as road.
 */
#include <cmath>

#include "model.h"

namespace bg::window {

namespace {

constexpr float kLift = 0.004f;

struct Footprint {
  glm::vec2 centre, along, across;  // unit axes
  float halfLength, halfWidth, y;
};

Footprint footprintOf(const Part& p) {
  const glm::vec3 z(p.model[2]), x(p.model[0]);
  Footprint f;
  f.centre = {p.model[3].x, p.model[3].z};
  // The tiny x term keeps normalize from dividing by zero when an axis has no horizontal part.
  f.along = glm::normalize(glm::vec2(z.x, z.z) + glm::vec2(1e-9f, 0));
  f.across = glm::normalize(glm::vec2(x.x, x.z) + glm::vec2(1e-9f, 0));
  f.halfLength = p.size.z / 2;
  f.halfWidth = p.size.x / 2;
  f.y = p.model[3].y;
  return f;
}

// Whether two footprints overlap (separating axes of two rectangles).
bool overlap(const Footprint& a, const Footprint& b) {
  auto reach = [](const Footprint& f, glm::vec2 axis) {
    return std::abs(glm::dot(f.along, axis)) * f.halfLength + std::abs(glm::dot(f.across, axis)) * f.halfWidth;
  };
  // One axis on which the centres lie further apart than both reaches together proves the
  // rectangles apart.
  const glm::vec2 d = b.centre - a.centre;
  for (glm::vec2 axis : {a.along, a.across, b.along, b.across})
    if (std::abs(glm::dot(d, axis)) > reach(a, axis) + reach(b, axis)) return false;
  return true;
}

// Neither along nor across the other: between 10 and 80 degrees off.
bool slanted(const Footprint& a, const Footprint& b) {
  // The absolute value ignores which way a road points: 45 degrees gives 0.71, between 0.17 and
  // 0.98, so it counts as slanted.
  const float c = std::abs(glm::dot(a.along, b.along));
  return c < std::cos(glm::radians(10.0f)) && c > std::cos(glm::radians(80.0f));
}

}  // namespace

void RoadBends::apply(std::vector<Part>& parts) {
  std::vector<size_t> roads;
  std::vector<float> key;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    if (p.surface != Surface::Road || p.shape != Shape::Box) continue;
    roads.push_back(i);
    const float* m = &p.model[0][0];
    key.insert(key.end(), m, m + 16);
    key.push_back(p.size.x);
    key.push_back(p.size.z);
  }
  // The roads rarely move: the pairs are only compared again when one did.
  if (key != key_) {
    key_ = std::move(key);
    std::vector<Footprint> prints;
    prints.reserve(roads.size());
    for (size_t i : roads) prints.push_back(footprintOf(parts[i]));
    std::vector<bool> bend(roads.size(), false);
    for (size_t a = 0; a < roads.size(); ++a)
      for (size_t b = a + 1; b < roads.size(); ++b) {
        if (std::abs(prints[a].y - prints[b].y) > 0.05f || !slanted(prints[a], prints[b]) ||
            !overlap(prints[a], prints[b]))
          continue;
        // The shorter piece is the bend's patch.
        bend[prints[a].halfLength <= prints[b].halfLength ? a : b] = true;
      }
    // These are positions in `roads`, not in `parts`, so they stay right when other parts come or
    // go.
    bends_.clear();
    for (size_t k = 0; k < roads.size(); ++k)
      if (bend[k]) bends_.push_back(k);
  }
  for (size_t k : bends_) {
    Part& p = parts[roads[k]];
    p.surface = Surface::Plain;
    p.model[3].y += kLift;
  }
}

}  // namespace bg::window
