#pragma once
// Moves its object kinematically along a smooth curve through waypoint
// transforms at a set speed, facing along the curve. Enabling the component
// starts it from the beginning of its path (and ends a pause). It moves in the
// fixed steps of game time, just before physics, so a kinematic body it drives
// moves evenly and stands still at time scale 0. An open path ends at its last
// waypoint; a looping one runs on from the first.
//
// Every change of state is traced ("mover"): pause, resume, enable, disable.
#include <cstdint>
#include <vector>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/path/smooth_path.h"
#include "platform/physics/physics_system.h"

namespace bg {

class PathMover : public Component, private physics::StepListener {
  BG_COMPONENT(PathMover)
 public:
  List<TransformRef> waypoints;
  float speed = 5;  // world units per second of game time
  bool loop = true;

  // Stops on the path; there is no automatic resume.
  void Pause();
  // Drives on from where it stopped.
  void Resume();
  bool paused() const { return paused_; }
  // Distance travelled along the curve from its start.
  float distance() const { return distance_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~PathMover() override;

  static void Reflect(TypeBuilder<PathMover>& t);

 private:
  void beforePhysicsStep(float dt) override;
  // Rebuilds the curve when a waypoint moved or the list changed (true when
  // it did); throws a content fault for a waypoint that is gone.
  bool refreshCurve();
  // Puts the object on the curve at distance_.
  void place();
  void enabledChanged() override;
  void trace(const char* op);

  bool paused_ = false;
  // The enabled flag as last seen, so that OnEnable can tell a reactivation of
  // the object (which ends a pause: "resume") from an enable ("enable").
  bool knownEnabled_ = true;
  float distance_ = 0;
  path::SmoothPath curve_;
  // What the curve was built from: the waypoints and their versions, and
  // GameObject::watchedChanges() when they were last found unchanged.
  std::vector<TransformRef> seenWaypoints_;
  std::vector<uint64_t> seenVersions_;
  uint64_t seenWatched_ = 0;
  bool checked_ = false;  // seenWatched_ holds
  // The object's transformVersion() right after place(), and the distance
  // placed at: a step that changes neither has nothing to do.
  uint64_t placedVersion_ = 0;
  float placedDistance_ = -1;
  bool placed_ = false;
  physics::PhysicsSystem* system_ = nullptr;
};

}  // namespace bg
