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

#include "frame_poses.h"
#include "models/model.h"
#include "render/occlusion.h"
#include "shapes.h"

namespace bg {
class Engine;
class Camera;
}

namespace bg::window {

class EffectPass;
class InstancedParts;

class SceneView {
 public:
  // Compiles the shaders and uploads the meshes; throws std::runtime_error
  // with the driver's message when that fails.
  SceneView();
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  // Draws into the window's framebuffer of width x height pixels, each body
  // at its pose for this frame when `poses` says it (see FramePoses).
  void draw(const Engine& engine, int width, int height, const FramePoses* poses = nullptr);

  // The camera the view looks through: the active Camera with the highest
  // depth (the first in scene order among equals), or nullptr.
  static Camera* activeCamera(const Engine& engine);

  // How many parts a frame, on average over the frames drawn: in the scene,
  // in the view (on screen, not too small), and drawn (not hidden behind
  // nearer buildings). "" before the first frame.
  std::string partsReport() const { return counts_.report(); }

 private:
  static constexpr int kSurfaces = static_cast<int>(Surface::Rock) + 1;
  void collect(const Engine& engine, const FramePoses* poses);
  void drawShadows(const glm::vec3& focus, const glm::vec3& toSun, glm::mat4& lightMatrix);

  // The scene shader built for each surface, looking the shadow map up
  // (receivers_) or not (for parts wholly outside the map's square).
  std::array<unsigned, kSurfaces> receivers_{}, unshadowed_{};
  unsigned shadowProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
  unsigned shadowFbo_ = 0, shadowMap_ = 0;
  std::unique_ptr<InstancedParts> batches_;
  // The parts outside the shadow map's square, drawn from a buffer of their
  // own: refilling the one the renderer still reads would wait for it.
  std::unique_ptr<InstancedParts> unshadowedBatches_;
  OcclusionMap occlusion_;
  PartCounts counts_;
  std::unique_ptr<EffectPass> effects_;
  ModelContext models_;
  RoadBends roadBends_;
  std::vector<Part> scene_;  // this frame's parts
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace bg::window
