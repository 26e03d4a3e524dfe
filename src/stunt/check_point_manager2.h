#pragma once
// The stunt trigger handler, on the player bus: reacts to the tagged volumes
// of an obstacle course (checkpoints, coins, fail volumes, roller volumes,
// slow-motion volumes and their ends, speed pads, the finish) and runs the
// roller, slow-motion and finish sequences. It acts on the stunt level
// controller through GameManager2::Instance and has no contact reactions.
#include <cstdint>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace bg {

class CheckPointManager2 : public Component {
  BG_COMPONENT(CheckPointManager2)
 public:
  // The first stunt trigger handler that started and still exists.
  inline static Ref<CheckPointManager2> instance;
  // The coin tally of stunt mode: +5 per coin, -50 per paid continue; kept
  // for the whole process, never reset.
  inline static int32_t coins = 0;
  List<Ref<GameObject>> Objects;  // overlays: 0-2 picked at random, 0-3 hidden by a slow-motion end
  int32_t temp = 0;
  float check = 0;                // the speed pad's forward impulse
  List<Ref<GameObject>> rollers;  // held kinematic until a roller volume releases them

  void Start() override;
  void OnTriggerEnter(GameObject& other) override;

  // Releases the rollers one after another, 0.025 s of game time apart.
  Sequence Gooo();
  // Shows an overlay; half a second later slow motion on the slow-motion camera.
  Sequence SlowMo();
  // Overlay, then a quarter-speed finish with fireworks, then LevelComp and the bus held.
  Sequence Finish1();

  static void Reflect(TypeBuilder<CheckPointManager2>& t);
};

}  // namespace bg
