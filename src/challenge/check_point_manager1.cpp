/*
 * Turns what the bus touches into challenge events, chosen by the other object's tag. Each stop
 * sequence first waits for ApproachStop, then gathers the passengers and sets them walking one
 * second apart. A pick-up gives the bus back to the player, while a drop-off and a finish end in
 * LevelComp. A GameManager1 must exist before a trigger fires.
 */
#include "challenge/check_point_manager1.h"

#include <string>

#include "actors/pessenger_ai.h"
#include "challenge/game_manager1.h"
#include "game/bus_hold.h"
#include "game/stop_approach.h"
#include "game/trigger_steps.h"
#include "platform/core/engine.h"

namespace bg {

namespace {
// The controller is reached afresh at every step, never kept across a wait.
GameManager1& gm() { return *GameManager1::Instance; }
// Handed to ApproachStop as a function, not a value, so the parts can be fetched again after a
// wait.
StopParts stopParts() { return StopPartsOf(gm()); }

void holdBus(bool on) { SetBusKinematic(gm().ActiveBus, on); }
}  // namespace

void CheckPointManager1::Start() {
  if (!instance.live()) instance = refOf(*this);
}

// Each tag is tested on its own, in this order; one object carries one tag.
void CheckPointManager1::OnTriggerEnter(GameObject& other) {
  const std::string tag = other.tag();
  if (tag == "Coin") {
    CollectCoin(other, coins);
    // The tally is static, so the label includes coins from earlier levels.
    gm().m_Coin_Lable->setText(std::to_string(coins));
  }
  if (tag == "Pick") {
    startSequence(PickPersons());
    // Switched off so that the bus cannot set off the same stop twice.
    other.SetActive(false);
  }
  if (tag == "Drop") {
    startSequence(DropPersons());
    other.SetActive(false);
  }
  if (tag == "Finish") startSequence(Finish1());
  if (tag == "FinishRace") startSequence(Finish2());
}

void CheckPointManager1::OnCollisionEnter(GameObject& other) {
  if (other.tag() == "Damage") gm().LevelFailed();
}

void CheckPointManager1::FindPassengers() {
  const std::vector<Ref<GameObject>> found = engine().FindGameObjectsWithTag("P1");
  Pessenger.assign(found.begin(), found.end());
}

Sequence CheckPointManager1::PickPersons() {
  co_await ApproachStop(stopParts, StPoint, {.marker = "Go", .hold = BusHoldKind::Kinematic});

  FindPassengers();
  // A copy, because another stop's FindPassengers would refill Pessenger while this loop is
  // suspended in a wait.
  const List<Ref<GameObject>> boarding = Pessenger;
  for (const auto& passenger : boarding) {
    // Every object tagged P1 needs a first child here, and a PessengerAi for the next line.
    passenger->GetChild(0)->SetActive(false);
    passenger->GetComponent<PessengerAi>()->PessengerMoveMent();
    co_await Wait(1);
  }

  // With three passengers the bus is handed back 11 seconds after the first sets off: three waits
  // of 1 and this one.
  co_await Wait(8);

  ShowDrivingCamera(gm());
  gm().BusController->SetActive(true);
  // Undoes the kinematic hold asked of ApproachStop; without it the bus could not be driven on.
  holdBus(false);
  co_await NextFrame();
}

Sequence CheckPointManager1::DropPersons() {
  co_await ApproachStop(stopParts, StPoint,
                        {.marker = "Stop", .hold = BusHoldKind::Kinematic, .underCamera = [this] {
                           // levelno counts from 0 and the field names from 1, so level 2 shows
                           // L3PessOnBus.
                           switch (gm().levelno) {
                             case 2: L3PessOnBus->SetActive(true); break;
                             case 5: L6PessOnBus->SetActive(true); break;
                             case 8: L9PessOnBus->SetActive(true); break;
                             default: break;
                           }
                         }});

  FindPassengers();
  const List<Ref<GameObject>> alighting = Pessenger;
  for (const auto& passenger : alighting) {
    passenger->GetComponent<PessengerAi>()->PessengerMoveMent();
    co_await Wait(1);
  }

  co_await Wait(8);

  // The level is over: the bus stays held, out of the player's hands, under the stop's camera.
  gm().LevelComp();
  co_await NextFrame();
}

// Finish itself is not registered in Reflect; scripts reach it through these two names.
Sequence CheckPointManager1::Finish1() { return Finish(); }

Sequence CheckPointManager1::Finish2() { return Finish(); }

// LevelComp comes 5 seconds after the trigger, 0.5 and then 4.5. EndingCam and FireWork both need
// an entry at index levelno.
Sequence CheckPointManager1::Finish() {
  co_await Wait(0.5);

  holdBus(true);
  gm().isComp = true;
  gm().MainDRVcam->SetActive(false);
  gm().EndingCam[gm().levelno]->SetActive(true);
  gm().FireWork[gm().levelno]->SetActive(true);
  co_await Wait(4.5);

  gm().LevelComp();
  co_await NextFrame();
}

void CheckPointManager1::Reflect(TypeBuilder<CheckPointManager1>& t) {
  t.staticField("instance", &CheckPointManager1::instance)
      .staticField("coins", &CheckPointManager1::coins)
      .field("Pessenger", &CheckPointManager1::Pessenger)
      .field("L3PessOnBus", &CheckPointManager1::L3PessOnBus)
      .field("L6PessOnBus", &CheckPointManager1::L6PessOnBus)
      .field("L9PessOnBus", &CheckPointManager1::L9PessOnBus)
      .field("StPoint", &CheckPointManager1::StPoint)
      .command("PickPersons", &CheckPointManager1::PickPersons)
      .command("DropPersons", &CheckPointManager1::DropPersons)
      .command("Finish1", &CheckPointManager1::Finish1)
      .command("Finish2", &CheckPointManager1::Finish2);
}

}  // namespace bg
