#pragma once
// Draws the 3D view: the sky colour, then every active Renderer of the scene
// as its primitive shape (scaled by the object's world transform, coloured by
// its first material), seen through the active Camera with the highest depth.
// Needs a current OpenGL 3.3 core context for its whole life.
#include <array>
#include <string>

#include "shapes.h"

namespace bg {
class Engine;
class Camera;
}

namespace bg::window {

class SceneView {
 public:
  // Compiles the shader and uploads the meshes; throws std::runtime_error with
  // the driver's message when that fails.
  SceneView();
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  // Draws into the current framebuffer of width x height pixels.
  void draw(const Engine& engine, int width, int height);

  // The camera the view looks through: the active Camera with the highest
  // depth (the first in scene order among equals), or nullptr.
  static Camera* activeCamera(const Engine& engine);

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int vertexCount = 0;
  };
  void upload(Mesh& mesh, Shape shape);

  unsigned program_ = 0;
  int uViewProjection_ = -1, uModel_ = -1, uNormalMatrix_ = -1, uColor_ = -1;
  std::array<Mesh, 3> meshes_{};
};

}  // namespace bg::window
