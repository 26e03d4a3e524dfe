/*
 * Uploads the mesh of each shape and detail once, then draws lists of parts as instances of those
 * meshes. A list is packed into one buffer shared by the meshes, and cut into runs of like
 * neighbours with one draw call each. Runs form only between neighbours, so the order the caller
 * sorts the list into decides how many draws it costs. The facing that helps split the runs is
 * worked out beforehand by the caller, and also sets the culling for each run.
 */
#include "instanced_parts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "../gl.h"

namespace bg::window {

namespace {

// Which winding faces the camera, for a part whose mesh is counter-clockwise
// seen from outside: the world is left-handed, so its counter-clockwise turns
// clockwise on the screen.
constexpr GLenum kFrontFace = GL_CW;

}  // namespace

InstancedParts::InstancedParts() {
  glGenBuffers(1, &instances_);
  for (Shape shape : {Shape::Box, Shape::Cylinder, Shape::Sphere})
  for (Detail detail : {Detail::Fine, Detail::Coarse}) {
    Mesh& mesh = meshes_[static_cast<size_t>(shape) * 2 + static_cast<size_t>(detail)];
    std::vector<MeshVertex> vertices;
    std::vector<unsigned short> indices;
    // Corners merge only when position and normal are both exactly equal. Where two faces with
    // different normals meet, each keeps its own vertex, so the edge stays sharp in the shading.
    std::map<std::array<float, 6>, unsigned short> seen;
    for (const MeshVertex& v : buildMesh(shape, detail)) {
      const std::array<float, 6> key{v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2]};
      const auto [it, added] = seen.emplace(key, static_cast<unsigned short>(vertices.size()));
      if (added) vertices.push_back(v);
      indices.push_back(it->second);
    }
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    // The index buffer's binding is stored in the bound vertex array, so the vertex array has to
    // be bound first; draws then find their indices through it alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                 indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(part_input::kPosition);
    glVertexAttribPointer(part_input::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(part_input::kNormal);
    glVertexAttribPointer(part_input::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    // A matrix takes one input per column, so this runs over inputs 2 to 10. A divisor of 1 moves
    // them on once per instance instead of once per vertex. Their pointers are not set here
    // because they change with each run (pointInstancesAt).
    for (unsigned a = part_input::kModel; a <= part_input::kSize; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    mesh.indexCount = static_cast<int>(indices.size());
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

InstancedParts::~InstancedParts() {
  for (Mesh& m : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteBuffers(1, &instances_);
}

InstancedParts::Facing InstancedParts::facingOf(const Part& p, bool cullBack) {
  if (!cullBack) return Facing::Both;
  // A flat part (no thickness) is seen from both sides, and a mirrored one
  // (negative scale) has its faces wound the other way.
  const glm::mat3 m(p.model);
  const float det = glm::determinant(m);
  // The determinant grows with the cube of the part's scale, so it is measured against the cubed
  // sum of the axis lengths, and the test works alike for small and large parts. Axes at right
  // angles with lengths 1, 1 and 0.000001 give 0.000001 against a limit of about 0.000008, which
  // counts as flat.
  const float extent = glm::length(m[0]) + glm::length(m[1]) + glm::length(m[2]);
  if (std::abs(det) <= 1e-6f * extent * extent * extent) return Facing::Both;
  return det > 0 ? Facing::Front : Facing::FrontMirrored;
}

// Makes `packed_[first]` the first instance of the next draw by shifting the pointers, as OpenGL
// 3.3 has no draw call that takes a first instance. The mesh's vertex array and the instance
// buffer must both be bound, since each pointer call records them. An Instance is 32 floats, 128
// bytes: for `first` 3 the model starts at byte 384 and the colour, 25 floats in, at 484.
void InstancedParts::pointInstancesAt(size_t first) {
  const auto at = [&](size_t field) {
    return reinterpret_cast<const void*>(first * sizeof(Instance) + field);
  };
  constexpr GLsizei stride = sizeof(Instance);
  for (unsigned column = 0; column < 4; ++column)
    glVertexAttribPointer(part_input::kModel + column, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, model) + column * 4 * sizeof(float)));
  for (unsigned column = 0; column < 3; ++column)
    glVertexAttribPointer(part_input::kNormalMatrix + column, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, normal) + column * 3 * sizeof(float)));
  glVertexAttribPointer(part_input::kColor, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glVertexAttribPointer(part_input::kSize, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, size)));
}

void InstancedParts::draw(const std::vector<Item>& items, bool cullBack, bool faceCulling,
                          const std::function<void(Surface)>& useSurface) {
  if (items.empty()) return;
  packed_.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Part& p = *items[i].part;
    Instance& out = packed_[i];
    std::memcpy(out.model, glm::value_ptr(p.model), sizeof out.model);
    // A flat part has no inverse: its normal is then its own.
    const glm::mat3 m(p.model);
    // The inverse transpose keeps normals at right angles to a surface stretched unevenly: a scale
    // of 2 along x scales a normal's x by 0.5.
    const glm::mat3 normal = std::abs(glm::determinant(m)) > 1e-12f ? glm::transpose(glm::inverse(m)) : m;
    std::memcpy(out.normal, glm::value_ptr(normal), sizeof out.normal);
    out.color[0] = p.color.r;
    out.color[1] = p.color.g;
    out.color[2] = p.color.b;
    out.color[3] = p.color.a;
    // The floor hands the shaders a size above zero even for a part without thickness.
    out.size[0] = std::max(p.size.x, 1e-4f);
    out.size[1] = std::max(p.size.y, 1e-4f);
    out.size[2] = std::max(p.size.z, 1e-4f);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  // The buffer only grows: storage made anew for every list costs the
  // software renderer fresh pages to clear, several times a frame.
  const size_t bytes = packed_.size() * sizeof(Instance);
  if (bytes > instanceBytes_) {
    // Half as much again is reserved, so slightly longer lists fit later: 100 instances need 12800
    // bytes and get 19200, room for 150. The old contents are lost, which does no harm as the
    // whole list is uploaded next.
    instanceBytes_ = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), packed_.data());

  const bool bySurface = static_cast<bool>(useSurface);
  const auto facingAt = [&](size_t i) { return cullBack ? items[i].facing : Facing::Both; };
  int culling = -1;  // the facing culled for now, -1 before the first run
  for (size_t first = 0; first < items.size();) {
    const Part& lead = *items[first].part;
    // The detail of a box is ignored, here and in `sameRun`, so boxes that differ only in detail
    // share one draw.
    const Detail detail = lead.shape == Shape::Box ? Detail::Fine : items[first].detail;
    size_t end = first + 1;
    const auto sameRun = [&](const Item& it) {
      return it.part->shape == lead.shape && (!bySurface || it.part->surface == lead.surface) &&
             (lead.shape == Shape::Box || it.detail == detail);
    };
    while (end < items.size() && sameRun(items[end]) && facingAt(end) == facingAt(first)) ++end;
    // Called only where the surface changes from the item before; runs split by shape, detail or
    // facing alone keep the program already bound.
    if (bySurface && (first == 0 || lead.surface != items[first - 1].part->surface)) useSurface(lead.surface);
    const Facing facing = facingAt(first);
    // The starting -1 equals no facing, so the first run sets the culling state whatever the
    // context held before.
    if (faceCulling && static_cast<int>(facing) != culling) {
      if (facing == Facing::Both) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        // A mirrored part's triangles turn the other way on the screen, so the opposite winding
        // counts as its front.
        glFrontFace(facing == Facing::Front ? kFrontFace : (kFrontFace == GL_CCW ? GL_CW : GL_CCW));
      }
      culling = static_cast<int>(facing);
    }
    const Mesh& m = mesh(lead.shape, detail);
    glBindVertexArray(m.vao);
    pointInstancesAt(first);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(end - first));
    first = end;
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (faceCulling) glDisable(GL_CULL_FACE);
}

}  // namespace bg::window
