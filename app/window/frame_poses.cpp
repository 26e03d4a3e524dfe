#include "frame_poses.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics/rigidbody.h"

namespace bg::window {

namespace {

// A body that moved farther than this in one step was put somewhere (a level
// start, a marker), not driven there: it is drawn where it is.
constexpr float kPlacedDistance = 5;

uint64_t keyOf(const GameObject& o) {
  const Handle h = o.ref().handle();
  return (static_cast<uint64_t>(h.slot) << 32) | h.generation;
}

bool isBody(const GameObject& o) {
  const Rigidbody* rb = o.GetComponent<Rigidbody>().tryGet();
  return rb && rb->enabled() && o.activeInHierarchy();
}

glm::mat4 poseMatrix(const Vec3& p, const Quat& r) { return glm::translate(glm::mat4(1), p) * glm::mat4_cast(r); }

}  // namespace

FramePoses::~FramePoses() { detach(); }

void FramePoses::attach(Engine& engine) {
  detach();
  engine_ = &engine;
  physics::PhysicsSystem::of(engine).addListener(this);
}

void FramePoses::detach() {
  if (!engine_) return;
  if (auto* s = engine_->findSystem<physics::PhysicsSystem>()) s->removeListener(this);
  engine_ = nullptr;
  before_.clear();
  corrections_.clear();
}

// Called at the start of every step: what each body's pose is now is its
// pose before the step about to run.
void FramePoses::beforePhysicsStep(float) {
  if (!engine_) return;
  before_.clear();
  engine_->forEachObject([&](GameObject& o) {
    if (isBody(o)) before_[keyOf(o)] = {o.position(), o.rotation()};
  });
}

void FramePoses::prepare(const Engine& engine) {
  corrections_.clear();
  const float along = std::clamp(static_cast<float>(engine.fixedStepFraction()), 0.0f, 1.0f);
  engine.forEachObject([&](GameObject& o) {
    if (!isBody(o)) return;
    const auto it = before_.find(keyOf(o));
    if (it == before_.end()) return;
    const Pose& from = it->second;
    const Vec3 now = o.position();
    if (glm::length(now - from.position) > kPlacedDistance) return;
    const Vec3 p = glm::mix(from.position, now, along);
    const Quat r = glm::slerp(from.rotation, o.rotation(), along);
    corrections_[keyOf(o)] = poseMatrix(p, r) * glm::inverse(poseMatrix(now, o.rotation()));
  });
}

glm::mat4 FramePoses::correction(const GameObject& o) const {
  if (corrections_.empty()) return glm::mat4(1);
  for (const GameObject* g = &o; g; g = g->parent().tryGet()) {
    const auto it = corrections_.find(keyOf(*g));
    if (it != corrections_.end()) return it->second;
  }
  return glm::mat4(1);
}

}  // namespace bg::window
