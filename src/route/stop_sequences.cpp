// The stop sequences of the route trigger handler. Each reaches the level
// controller afresh at every step (through its Instance), never keeping it
// across a wait, and walks over a copy of its passenger list taken when the
// walk-through begins.
#include "actors/way_point_script.h"
#include "game/stop_approach.h"
#include "game/trigger_steps.h"
#include "platform/core/engine.h"
#include "route/check_point_manager.h"
#include "route/game_manager.h"
#include "route/my_path_manager.h"
#include "route/stop_steps.h"
#include "sound/coll_voices.h"

namespace bg {

namespace {
GameManager& gm() { return RouteController(); }
StopParts stopParts() { return StopPartsOf(gm()); }

// The two levels with a second pick-up, whose passengers sit in the seated
// group as children 2 and 3 and show only once that pick-up ends.
constexpr int32_t kSecondPickUpLevelA = 7;
constexpr int32_t kSecondPickUpLevelB = 8;
bool hasSecondPickUp(int32_t level) { return level == kSecondPickUpLevelA || level == kSecondPickUpLevelB; }
}  // namespace

Sequence CheckPointManager::OnePick() { return PickUp(false); }

Sequence CheckPointManager::OnePick1() { return PickUp(true); }

Sequence CheckPointManager::PickUp(bool second) {
  co_await ApproachStop(stopParts, StPoint, {.marker = second ? "Go1" : "Go"});

  gm().BusDoorCam->SetActive(true);
  gm().BusPickCam->SetActive(false);
  gm().DoorOPCL->SetActive(true);
  co_await WaitUntil([] { return gm().ButtonPressed; });

  SetOpen(BussDoor, true);
  gm().ButtonPressed = false;
  if (second) {
    if (gm().levelno == kSecondPickUpLevelA)
      PCount1 = 0;
    else if (gm().levelno == kSecondPickUpLevelB)
      PCount1 = 1;
    Pess2 = ChildrenOf(Pessenger1[PCount1]);
  }
  co_await Wait(5);

  gm().BusPickCam->SetActive(true);
  gm().BusDoorCam->SetActive(false);
  const List<Ref<GameObject>> boarding = second ? Pess2 : Pess1;
  for (const auto& passenger : boarding) {
    passenger->GetChild(0)->SetActive(false);
    passenger->GetComponent<WayPointScript>()->PessengerMoveMent();
    co_await Wait(0.5);
  }

  co_await Wait(12);

  ShowDrivingCamera(gm());
  const List<Ref<GameObject>> seated = second ? Pess2 : Pess1;
  for (const auto& passenger : seated) {
    passenger->SetActive(false);
    co_await Wait(0.1);
  }

  const int32_t level = gm().levelno;
  if (!second) {
    // The seated group stands for everyone on board; in levels 7 and 8 the
    // second pick-up's two are not on board yet.
    const Ref<GameObject> group = LevelPessenger[level];
    group->SetActive(true);
    if (hasSecondPickUp(level)) {
      group->GetChild(2)->SetActive(false);
      group->GetChild(3)->SetActive(false);
    }
    co_await Wait(1);
    SetOpen(BussDoor, false);
  } else {
    if (hasSecondPickUp(level)) {
      const Ref<GameObject> group = LevelPessenger[level];
      group->GetChild(2)->SetActive(true);
      group->GetChild(3)->SetActive(true);
    }
    SetOpen(BussDoor, false);
  }
  co_await Wait(2);

  BusRelease(gm());
  gm().BusController->SetActive(true);
  CollVoices::Inst->PickVoiceOver();
  co_await NextFrame();
}

Sequence CheckPointManager::OneDrop() {
  co_await ApproachStop(stopParts, StPoint,
                        {.marker = "Stop", .arrived = [] { CollVoices::Inst->DropVoiceOver(); }});

  // No door button here: the door opens by it
  SetOpen(BussDoor, true);
  LP1 = ChildrenOf(LevelPessenger[LevelPess]);
  co_await Wait(5);

  gm().BusPickCam->SetActive(true);
  const List<Ref<GameObject>> alighting = LP1;
  for (const auto& passenger : alighting) {
    passenger->GetComponent<WayPointScript>()->PessengerMoveMent1();
    co_await Wait(0.5);
  }

  co_await Wait(10);

  // The level is over: the door stays open and the bus stays out of the player's hands.
  gm().LevelComp();
  BusRelease(gm());
  co_await NextFrame();
}

Sequence CheckPointManager::PetrolPump() {
  // The player keeps the controls: the engine button is theirs to press.
  co_await ApproachStop(stopParts, StPoint,
                        {.marker = "Stop", .hold = BusHoldKind::Kinematic, .takeControls = false, .stopCamera = false});

  // Fuelling needs the engine off; the vehicle's stop report sets TOfE.
  gm().StartButton->setEnabled(true);
  gm().TurnOFEng->SetActive(true);
  co_await WaitUntil([] { return gm().TOfE; });

  gm().TurnOFEng->SetActive(false);
  gm().BusController->SetActive(false);
  co_await Wait(0.5);

  gm().FuelPump->SetActive(true);
  ani->setEnabled(true);
  co_await Wait(15);

  gm().FuelPump->SetActive(false);
  gm().LevelComp();
  co_await NextFrame();
}

Sequence CheckPointManager::LevelEnding() {
  BusFreeze(gm());
  gm().BusController->SetActive(false);
  co_await Wait(1.5);

  gm().LevelComp();
  co_await NextFrame();
}

Sequence CheckPointManager::PesMODE123() {
  for (int i = 0; i < gm().PesMode.Length(); ++i) gm().PesMode[i]->SetActive(false);
  const int pick = engine().RandomRange(0, gm().PesMode.Length());
  gm().PesMode[pick]->SetActive(true);
  co_await Wait(1);

  gm().PesMode[pick]->SetActive(false);
  co_await NextFrame();
}

Sequence CheckPointManager::OpenBusStopGate() {
  BusKinematic(gm(), true);
  co_await Wait(1);

  SetOpen(OpenGate[0], true);
  SetOpen(OpenGate[1], true);
  co_await Wait(1);

  BusKinematic(gm(), false);
  co_await NextFrame();
}

Sequence CheckPointManager::CloseBusStopGate() {
  MyPathManager::Instance->GoToNextCheckPoint();
  co_await Wait(0.5);

  SetOpen(OpenGate[0], false);
  SetOpen(OpenGate[1], false);
  co_await NextFrame();
}

}  // namespace bg
