#include "shapes.h"

#include <cmath>
#include <numbers>
#include <utility>

#include <glm/glm.hpp>

namespace bg::window {

namespace {

void push(std::vector<MeshVertex>& out, const glm::vec3& p, const glm::vec3& n) {
  out.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
}

// One flat quad a-b-c-d (counter-clockwise seen along -n) as two triangles.
void quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  push(out, a, n), push(out, b, n), push(out, c, n);
  push(out, a, n), push(out, c, n), push(out, d, n);
}

// Each face is laid out from its normal and two in-plane axes u, v with
// u x v = n, which keeps the winding consistent without a table per face.
std::vector<MeshVertex> box() {
  std::vector<MeshVertex> out;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i)
    for (float sign : {1.0f, -1.0f}) {
      const glm::vec3 n = axes[i] * sign;
      const glm::vec3 u = axes[(i + 1) % 3] * sign;
      const glm::vec3 v = glm::cross(n, u);
      const glm::vec3 c = n * 0.5f;
      quad(out, c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f,
           n);
    }
  return out;
}

std::vector<MeshVertex> cylinder(int kSegments) {
  std::vector<MeshVertex> out;
  const glm::vec3 up(0, 1, 0);
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * i / kSegments;
    const float a1 = 2 * std::numbers::pi_v<float> * (i + 1) / kSegments;
    const glm::vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    const glm::vec3 b0 = d0 * 0.5f - up * 0.5f, b1 = d1 * 0.5f - up * 0.5f;
    const glm::vec3 t0 = b0 + up, t1 = b1 + up;
    // Side, smooth-shaded: each vertex carries its own radial normal.
    push(out, b0, d0), push(out, t1, d1), push(out, b1, d1);
    push(out, b0, d0), push(out, t0, d0), push(out, t1, d1);
    // Caps.
    push(out, up * 0.5f, up), push(out, t1, up), push(out, t0, up);
    push(out, -up * 0.5f, -up), push(out, b0, -up), push(out, b1, -up);
  }
  return out;
}

std::vector<MeshVertex> sphere(int kRings, int kSegments) {
  std::vector<MeshVertex> out;
  auto point = [&](int ring, int seg) {
    const float theta = std::numbers::pi_v<float> * ring / kRings;  // from the top
    const float phi = 2 * std::numbers::pi_v<float> * seg / kSegments;
    return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
  };
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const glm::vec3 a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
      push(out, a * 0.5f, a), push(out, d * 0.5f, d), push(out, c * 0.5f, c);
      push(out, a * 0.5f, a), push(out, c * 0.5f, c), push(out, b * 0.5f, b);
    }
  return out;
}

}  // namespace

Shape shapeFromName(std::string_view name) {
  if (name == "cylinder") return Shape::Cylinder;
  if (name == "sphere") return Shape::Sphere;
  return Shape::Box;
}

namespace {

// Turns every triangle counter-clockwise seen from outside (its corners'
// normals say which side that is), so the view can skip the faces turned away.
std::vector<MeshVertex> outwardWound(std::vector<MeshVertex> v) {
  auto at = [](const MeshVertex& m) { return glm::vec3(m.position[0], m.position[1], m.position[2]); };
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    const glm::vec3 n(v[i].normal[0] + v[i + 1].normal[0] + v[i + 2].normal[0],
                      v[i].normal[1] + v[i + 1].normal[1] + v[i + 2].normal[1],
                      v[i].normal[2] + v[i + 1].normal[2] + v[i + 2].normal[2]);
    if (glm::dot(glm::cross(at(v[i + 1]) - at(v[i]), at(v[i + 2]) - at(v[i])), n) < 0) std::swap(v[i + 1], v[i + 2]);
  }
  return v;
}

}  // namespace

std::vector<MeshVertex> buildMesh(Shape shape, Detail detail) {
  const bool fine = detail == Detail::Fine;
  switch (shape) {
    case Shape::Box:
      return outwardWound(box());
    case Shape::Cylinder:
      return outwardWound(cylinder(fine ? 32 : 10));
    case Shape::Sphere:
      return outwardWound(fine ? sphere(16, 32) : sphere(6, 10));
  }
  return outwardWound(box());
}

}  // namespace bg::window
