#pragma once
// Draws lists of parts a run at a time: every part of one shape, surface and
// facing in a run is one instance of one draw call, its matrix, colour and
// size read per instance from a buffer filled once per list. The software
// renderer pays about as much for a draw call as for a thousand triangles, so
// a town of ten thousand parts costs a few dozen draws instead of thousands.
// Needs a current OpenGL 3.3 (or ES 3.0) context for its whole life.
#include <array>
#include <functional>
#include <vector>

#include "../models/model.h"

namespace bg::window {

// Vertex inputs the part shaders read: the mesh's per vertex, the rest per instance.
namespace part_input {
inline constexpr unsigned kPosition = 0, kNormal = 1;
inline constexpr unsigned kModel = 2;         // mat4: 2..5
inline constexpr unsigned kNormalMatrix = 6;  // mat3: 6..8
inline constexpr unsigned kColor = 9, kSize = 10;
}  // namespace part_input

class InstancedParts {
 public:
  InstancedParts();
  ~InstancedParts();
  InstancedParts(const InstancedParts&) = delete;
  InstancedParts& operator=(const InstancedParts&) = delete;

  // Which faces a part shows: all of them (flat or see-through from inside),
  // or only those turned to the camera, for its mesh wound as built or
  // mirrored (a negative scale).
  enum class Facing { Both, Front, FrontMirrored };
  static Facing facingOf(const Part& p, bool cullBack);

  // A part to draw, how finely its shape is cut and which faces it shows
  // (facingOf, worked out once by the caller, who sorts by it).
  struct Item {
    const Part* part;
    Detail detail;
    Facing facing;
  };
  // Draws `items` in their order, a run of neighbours with the same shape,
  // detail, surface and facing at a time. Before each run `useSurface` is
  // called with its surface (to bind that surface's program); with
  // `faceCulling` the runs' back faces are culled as their facing says.
  // Without `useSurface` the surface splits no run (a depth-only pass).
  void draw(const std::vector<Item>& items, bool cullBack, bool faceCulling,
            const std::function<void(Surface)>& useSurface);

 private:
  // A shape's corners, each shared by the triangles that meet there (the
  // renderer shades a corner once per draw when the triangles name it by index).
  struct Mesh {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float size[3];
  };
  void pointInstancesAt(size_t first);

  const Mesh& mesh(Shape shape, Detail detail) const {
    return meshes_[static_cast<size_t>(shape) * 2 + static_cast<size_t>(detail)];
  }
  std::array<Mesh, 6> meshes_{};  // by shape, then detail
  unsigned instances_ = 0;
  size_t instanceBytes_ = 0;  // the instance buffer's storage
  std::vector<Instance> packed_;
};

}  // namespace bg::window
