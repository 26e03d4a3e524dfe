#include "platform/path/path_mover.h"

#include <algorithm>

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
  checked_ = false;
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

bool PathMover::refreshCurve() {
  // Runs every step for every mover. While no watched object changed
  // anywhere and the list holds the same waypoints, none of them moved; else
  // one pass over the list compares their versions.
  const bool sameList = seenVersions_.size() == waypoints.size() &&
                        std::equal(seenWaypoints_.begin(), seenWaypoints_.end(), waypoints.data());
  if (sameList && checked_ && seenWatched_ == GameObject::watchedChanges()) return false;
  bool changed = !sameList;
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
  if (changed) {
    std::vector<Vec3> points;
    seenVersions_.clear();
    seenWaypoints_.clear();
    for (size_t i = 0; i < waypoints.size(); ++i) {
      const GameObject& w = *waypoints[long(i)];  // a missing waypoint is a content fault
      w.watchTransform();
      points.push_back(w.position());
      seenVersions_.push_back(w.transformVersion());
      seenWaypoints_.push_back(waypoints.data()[i]);
    }
    curve_.build(points, loop);
  }
  // Every waypoint's version has just been read, so from here on any change
  // to one of them moves watchedChanges().
  seenWatched_ = GameObject::watchedChanges();
  checked_ = true;
  return changed;
}

void PathMover::place() {
  placed_ = false;
  if (curve_.empty()) return;
  GameObject& o = gameObject();
  o.setPosition(curve_.position(distance_));
  o.setRotation(lookRotation(curve_.direction(distance_)));
  placedDistance_ = distance_;
  placedVersion_ = o.transformVersion();
  placed_ = true;
}

void PathMover::beforePhysicsStep(float dt) {
  if (paused_ || !isActiveAndEnabled()) return;
  engine().guard(*this, [&] {
    const bool rebuilt = refreshCurve();
    const float len = curve_.length();
    distance_ += speed * dt;
    if (len > 0) distance_ = loop ? std::fmod(distance_, len) : std::min(distance_, len);
    // At the end of an open path (or at speed 0) with the curve and the
    // object as they were, placing again would give the same pose.
    if (!rebuilt && placed_ && distance_ == placedDistance_ && gameObject().transformVersion() == placedVersion_)
      return;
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
