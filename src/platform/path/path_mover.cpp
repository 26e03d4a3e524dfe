#include "platform/path/path_mover.h"

#include "platform/core/engine.h"

namespace bg {

void PathMover::trace(const char* op) {
  if (auto* t = engine().tracer()) t->emit("mover", {{"obj", gameObject().path()}, {"op", op}});
}

void PathMover::Pause() {
  if (paused_) return;
  paused_ = true;
  trace("pause");
}

void PathMover::Resume() {
  if (!paused_) return;
  paused_ = false;
  trace("resume");
}

// Content may have created the mover disabled without a change report.
void PathMover::Awake() { knownEnabled_ = enabled(); }

void PathMover::enabledChanged() {
  knownEnabled_ = enabled();
  trace(enabled() ? "enable" : "disable");
}

void PathMover::OnEnable() {
  // On an enable, the "enable" that follows says it all; on a reactivation
  // of the object the end of a pause is a change of its own.
  if (paused_ && knownEnabled_) trace("resume");
  paused_ = false;
  distance_ = 0;
  seenVersions_.clear();
  system_ = &physics::PhysicsSystem::of(engine());
  system_->addListener(this);
  refreshCurve();
  place();
}

void PathMover::OnDisable() {
  if (system_) system_->removeListener(this);
}

PathMover::~PathMover() {
  if (system_) system_->removeListener(this);
}

void PathMover::refreshCurve() {
  // Runs every step for every mover, so the common case (nothing moved) is
  // one pass over the list with no bounds checks.
  bool changed = seenVersions_.size() != waypoints.size();
  if (!changed)
    for (size_t i = 0; i < waypoints.size(); ++i) {
      const TransformRef& w = waypoints.data()[i];
      const GameObject* o = w.object().tryGet();
      if (!o) o = w.operator->();  // a missing waypoint is a content fault: this throws it
      if (o->transformVersion() != seenVersions_[i]) {
        changed = true;
        break;
      }
    }
  if (!changed) return;
  std::vector<Vec3> points;
  seenVersions_.clear();
  for (size_t i = 0; i < waypoints.size(); ++i) {
    const GameObject& w = *waypoints[long(i)];  // a missing waypoint is a content fault
    points.push_back(w.position());
    seenVersions_.push_back(w.transformVersion());
  }
  curve_.build(points, loop);
}

void PathMover::place() {
  if (curve_.empty()) return;
  GameObject& o = gameObject();
  o.setPosition(curve_.position(distance_));
  o.setRotation(lookRotation(curve_.direction(distance_)));
}

void PathMover::beforePhysicsStep(float dt) {
  if (paused_ || !isActiveAndEnabled()) return;
  engine().guard(*this, [&] {
    refreshCurve();
    const float len = curve_.length();
    distance_ += speed * dt;
    if (len > 0) distance_ = loop ? std::fmod(distance_, len) : std::min(distance_, len);
    place();
  });
}

void PathMover::Reflect(TypeBuilder<PathMover>& t) {
  t.field("waypoints", &PathMover::waypoints)
      .field("speed", &PathMover::speed).atLeast(0)
      .field("loop", &PathMover::loop)
      .command("Pause", &PathMover::Pause)
      .command("Resume", &PathMover::Resume);
}

}  // namespace bg
