#pragma once
// The route trigger handler, on the player bus: reacts to the tagged volumes
// the bus drives into, stays in or leaves, and to the tagged bodies it
// touches, and runs the stop sequences (pick-ups, drop-off, pump, finish,
// reactions, gates) that take the bus out of the player's hands.
#include <cstdint>

#include "platform/anim/animator.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace bg {

class CheckPointManager : public Component {
  BG_COMPONENT(CheckPointManager)
 public:
  // The first trigger handler that started and still exists.
  inline static Ref<CheckPointManager> instance;
  List<Ref<GameObject>> OpenGate;        // gates with an "Open" flag: 0 and 1 the bus stop, then 2, 3, 4
  List<Ref<GameObject>> Pessenger;       // by level: the group waiting at the first pick-up
  List<Ref<GameObject>> LevelPessenger;  // by level: the seated group, who alight at the drop-off
  List<Ref<GameObject>> Pessenger1;      // the groups of the second pick-up: 0 level 7, 1 level 8
  List<Ref<GameObject>> Pessenger2;
  Ref<GameObject> BussDoor;              // its animator has the "Open" flag
  List<Ref<GameObject>> Pess1;           // the first pick-up's passengers
  List<Ref<GameObject>> LP1;             // the drop-off's passengers
  List<Ref<GameObject>> Pess2;           // the second pick-up's passengers
  List<Ref<GameObject>> Pess3;
  List<Ref<GameObject>> Buspess;
  bool check = false;                    // a first pick-up was entered: reactions may start

 private:
  TransformRef StPoint;  // the stop marker of the running sequence
  TransformRef arrow;
  TransformRef trans;

 public:
  Ref<Animator> ani;  // the fuelling animation
  int32_t PCount = 0;
  int32_t PCount1 = 0;
  int32_t PCount2 = 0;
  int32_t LevelPess = 0;
  bool a = false;

  // Records the level number and collects the first pick-up's passengers.
  void Start() override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;
  void OnTriggerExit(GameObject& other) override;
  void OnCollisionEnter(GameObject& other) override;

  // The stop sequences, each started on this component.
  Sequence OnePick();
  Sequence OnePick1();
  Sequence OneDrop();
  Sequence PetrolPump();
  Sequence LevelEnding();
  Sequence PesMODE123();
  // For the scene content: open or close the bus stop's gate pair.
  Sequence OpenBusStopGate();
  Sequence CloseBusStopGate();

  static void Reflect(TypeBuilder<CheckPointManager>& t);

 private:
  // Whether the bus heads along the volume: at most `limit` degrees off.
  bool HeadsAlong(const GameObject& volume, float limit) const;
  // Sets "Open" on the gates a gate volume holds (none for another tag).
  void SetGates(const GameObject& volume, bool open);
  // The whole pick-up: the first ("Go", Pess1) or the second ("Go1", Pess2).
  Sequence PickUp(bool second);
};

}  // namespace bg
