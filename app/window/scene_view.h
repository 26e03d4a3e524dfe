#pragma once
// Draws the 3D view seen through the active Camera with the highest depth: the
// sky from the scene's sky box material, then every active Renderer as the
// model its family builds (or its primitive shape), lit by the sun with
// shadows near the camera and ambient light from sky and ground, fading into
// fog with distance; transparent materials last. When the camera carries
// image effects (the screen tint), the picture goes through them on its way
// to the window. Needs a current OpenGL 3.3 core context for its whole life.
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "models/model.h"
#include "shapes.h"

namespace bg {
class Engine;
class Camera;
}

namespace bg::window {

class EffectPass;

class SceneView {
 public:
  // Compiles the shaders and uploads the meshes; throws std::runtime_error
  // with the driver's message when that fails.
  SceneView();
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  // Draws into the window's framebuffer of width x height pixels.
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
  void collect(const Engine& engine);
  void drawShadows(const glm::vec3& focus, const glm::vec3& toSun, glm::mat4& lightMatrix);
  void drawParts(const std::vector<const Part*>& parts);

  unsigned program_ = 0, shadowProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  std::array<Mesh, 3> meshes_{};
  std::unique_ptr<EffectPass> effects_;
  ModelContext models_;
  std::vector<Part> parts_;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace bg::window
