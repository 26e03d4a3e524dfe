#pragma once
// A passenger that walks along its waypoints, boarding (ends seated, facing
// the look-at point) or alighting (ends at the last waypoint). It knows nothing
// of buses or stops: it moves its own figure and sets its animator flags; the
// stop sequences start the walks and hide the figure afterwards.
#include "platform/anim/animator.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/sequence.h"

namespace bg {

class WayPointScript : public Component {
  BG_COMPONENT(WayPointScript)
 public:
  // The first instance that started and still exists.
  inline static Ref<WayPointScript> _instance;
  List<TransformRef> MovToW;  // waypoints in walking order
  Ref<GameObject> LookAtPoint;  // faced by a boarding passenger once seated

 private:
  Ref<Animator> ani;  // the figure's own animator, fetched at start

 public:
  float Distence = 0;  // arrival radius: reached when the distance is at most this
  int32_t Speed = 0;  // world units per second of game time
  int32_t Count = 0;  // index of the current target waypoint; only ever grows
  bool MoveToward = false;  // a boarding walk is under way
  bool MoveToward1 = false;  // an alighting walk is under way

  // Records the first instance and fetches the figure's animator.
  void Start() override;
  // One step of each walk under way: boarding first, then alighting.
  void Update() override;
  // Starts the boarding walk and sets "Walking" at once.
  void PessengerMoveMent();
  // Starts the alighting walk ("Walking" follows on its first frame).
  void PessengerMoveMent1();
  // Waits 0.5 s of game time and one frame; changes nothing.
  Sequence Destination();

  static void Reflect(TypeBuilder<WayPointScript>& t);

 private:
  // One frame of a walk. The two walks differ only in which leg keeps the
  // figure's heading and in how they end.
  void WalkStep(bool boarding);
};

}  // namespace bg
