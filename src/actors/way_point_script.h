#pragma once
// Declared by the lead so that the route code can call it; the actors developer
// implements it (and may extend it).
//
// A passenger that walks along its waypoints, boarding (ends seated, facing
// the look-at point) or alighting (ends at the last waypoint).
#include "platform/anim/animator.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/sequence.h"

namespace bg {

class WayPointScript : public Component {
  BG_COMPONENT(WayPointScript)
 public:
  inline static Ref<WayPointScript> _instance;
  List<TransformRef> MovToW;
  Ref<GameObject> LookAtPoint;
  float Distence = 0;
  int32_t Speed = 0;
  int32_t Count = 0;
  bool MoveToward = false;
  bool MoveToward1 = false;

  void Start() override;
  void Update() override;
  void PessengerMoveMent();
  void PessengerMoveMent1();
  Sequence Destination();

  static void Reflect(TypeBuilder<WayPointScript>& t);

 private:
  Ref<Animator> ani;
};

}  // namespace bg
