#pragma once
// Interface fixed by the lead: the game codes against these declarations. The
// path implementer fills in the rest and may extend it.
//
// Moves its object kinematically along a smooth curve through waypoint
// transforms at a set speed, facing along the curve. Enabling the component
// starts it from the beginning of its path.
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"

namespace bg {

class PathMover : public Component {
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

  static void Reflect(TypeBuilder<PathMover>& t);

 private:
  bool paused_ = false;
};

}  // namespace bg
