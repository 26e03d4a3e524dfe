// The view skips faces turned away from the camera, so every triangle of the
// primitive meshes must turn counter-clockwise seen from outside: one wound
// the other way would leave a hole in the part it belongs to.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <glm/glm.hpp>

#include "window/shapes.h"

namespace {

glm::vec3 at(const bg::window::MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

TEST(WindowShapes, EveryTriangleTurnsCounterClockwiseSeenFromOutside) {
  using bg::window::Detail;
  using bg::window::Shape;
  for (Detail detail : {Detail::Fine, Detail::Coarse})
  for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Sphere}) {
    const auto mesh = bg::window::buildMesh(shape, detail);
    ASSERT_EQ(mesh.size() % 3, 0u);
    int faces = 0;
    for (size_t i = 0; i < mesh.size(); i += 3) {
      const glm::vec3 a = at(mesh[i]), b = at(mesh[i + 1]), c = at(mesh[i + 2]);
      const glm::vec3 turn = glm::cross(b - a, c - a);
      if (glm::length(turn) < 1e-7f) continue;  // a sliver at a pole draws nothing
      // The shapes are convex round the origin: outside is away from it.
      EXPECT_GT(glm::dot(turn, (a + b + c) / 3.0f), 0) << "shape " << int(shape) << " detail " << int(detail) << " triangle " << i / 3;
      for (const auto& v : {mesh[i], mesh[i + 1], mesh[i + 2]})
        for (float p : v.position) EXPECT_LE(std::abs(p), 0.5f + 1e-5f);
      ++faces;
    }
    EXPECT_GT(faces, 0);
  }
}

}  // namespace

#endif
