#pragma once
// The challenge trigger handler, on the player bus: counts the coins the bus
// drives through, runs the passenger stops (a pick-up and a drop-off that take
// the bus out of the player's hands), runs the short ending of coin and race
// levels, and fails the level when the bus touches damage.
#include <cstdint>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace bg {

class CheckPointManager1 : public Component {
  BG_COMPONENT(CheckPointManager1)
 public:
  // The first challenge trigger handler that started and still exists.
  inline static Ref<CheckPointManager1> instance;
  // The coin tally of challenge mode: 5 a coin, kept for the whole process.
  inline static int32_t coins = 0;
  List<Ref<GameObject>> Pessenger;  // the running stop's passengers, found by tag "P1"
  Ref<GameObject> L3PessOnBus;      // seated passengers shown at level 2's drop-off
  Ref<GameObject> L6PessOnBus;      // level 5's
  Ref<GameObject> L9PessOnBus;      // level 8's

 private:
  TransformRef StPoint;  // the stop marker of the running sequence

 public:
  // Records the first handler.
  void Start() override;
  // "Coin", "Pick", "Drop", "Finish", "FinishRace" volumes.
  void OnTriggerEnter(GameObject& other) override;
  // "Damage" bodies.
  void OnCollisionEnter(GameObject& other) override;

  // The stop and finish sequences, each started on this component.
  Sequence PickPersons();
  Sequence DropPersons();
  Sequence Finish1();
  Sequence Finish2();

  static void Reflect(TypeBuilder<CheckPointManager1>& t);

 private:
  // The finish of both coin and race levels.
  Sequence Finish();
  // Pessenger <- every active object tagged "P1", in the engine's find order.
  void FindPassengers();
};

}  // namespace bg
