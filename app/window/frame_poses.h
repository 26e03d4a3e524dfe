#pragma once
// Smooth frames: the window draws more frames a second than the physics
// takes steps, so a body drawn where the last step left it stands still in
// some frames and jumps in others. This keeps every body's pose from before
// the last step and, for a frame, blends it with the pose after that step by
// how far game time has run past it: what is drawn lies between the last two
// steps, at most one step behind the physics, and a body at constant speed
// moves the same distance every frame. Headless runs never use it, so their
// traces are untouched.
#include <cstdint>
#include <unordered_map>

#include <glm/mat4x4.hpp>

#include "platform/core/engine.h"
#include "platform/physics/physics_system.h"

namespace bg::window {

class FramePoses : private physics::StepListener {
 public:
  FramePoses() = default;
  ~FramePoses() override;
  FramePoses(const FramePoses&) = delete;
  FramePoses& operator=(const FramePoses&) = delete;

  // Starts watching the bodies of `engine`'s physics (until detach or destruction).
  void attach(Engine& engine);
  void detach();

  // For the frame about to be drawn: each body's drawn pose from its last two steps.
  void prepare(const Engine& engine);
  // What turns `o`'s pose as the scene holds it into its pose as drawn: the
  // correction of the body it is or lies under, else the identity.
  glm::mat4 correction(const GameObject& o) const;

 private:
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  void beforePhysicsStep(float dt) override;

  Engine* engine_ = nullptr;
  std::unordered_map<uint64_t, Pose> before_;          // by object handle: pose before the last step
  std::unordered_map<uint64_t, glm::mat4> corrections_;  // by object handle, for this frame
};

}  // namespace bg::window
