/*
 * Turns the bus's physics events into route progress by comparing the other object's tag. Entering
 * a volume can start a stop sequence, move the guidance on or ask for a spoken direction, and some
 * of these need the right heading. Staying in and leaving a volume open and close gates, while
 * touching a body can fail the level or start a reaction. Start must come first, since it collects
 * the first pick-up's passengers.
 */
#include "route/check_point_manager.h"

#include <string>

#include "platform/core/math.h"
#include "progress/level_selection.h"
#include "route/game_manager.h"
#include "route/my_path_manager.h"
#include "route/stop_steps.h"
#include "sound/coll_voices.h"

namespace bg {

namespace {
// The limits of the heading test, in degrees; the limit itself passes.
constexpr float kTurnHeadingLimit = 20;      // "Finish", "Left", "Right"
// Tighter than for turns: a bus 15 degrees off still gets the "Left" prompt but not the "Straight"
// one.
constexpr float kStraightHeadingLimit = 10;  // "Straight"
// Rounding in the direction maths must not fail a bus set exactly at the limit.
constexpr float kHeadingRounding = 1e-3f;

// Levels whose first pick-up passengers are collected when the handler starts.
bool collectsFirstPickUp(int32_t level) {
  // Levels 0, 6 and those above 8 take the default, so Start leaves Pess1 as content set it.
  switch (level) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8:
      return true;
    default:
      return false;
  }
}

void advanceGuidance() { MyPathManager::Instance->GoToNextCheckPoint(); }
}  // namespace

// A handler that starts while the first still exists does not replace it; once that one is gone,
// the next to start takes its place.
void CheckPointManager::Start() {
  if (!instance.live()) instance = refOf(*this);
  // Set before the passengers are collected, because PCount picks their group from Pessenger.
  PCount = LevelSelection::Level_num;
  LevelPess = LevelSelection::Level_num;
  if (collectsFirstPickUp(LevelSelection::Level_num)) Pess1 = ChildrenOf(Pessenger[PCount]);
}

// The angle has no sign, so 20 degrees to either side passes a limit of 20, and a bus heading the
// opposite way, near 180, is refused.
bool CheckPointManager::HeadsAlong(const GameObject& volume, float limit) const {
  return angleBetween(gameObject().forward(), volume.forward()) <= limit + kHeadingRounding;
}

// One object carries one tag, so at most one row below runs per event.
void CheckPointManager::OnTriggerEnter(GameObject& other) {
  const std::string tag = other.tag();
  if (tag == "CheckPoint") advanceGuidance();
  if (tag == "Pick") {
    // Lets a later touch of a "PesMode1" body start a reaction; "Pick1" below does not set it.
    check = true;
    startSequence(OnePick());
    advanceGuidance();
  }
  if (tag == "Pump") startSequence(PetrolPump());
  if (tag == "Drop") {
    startSequence(OneDrop());
    other.SetActive(false);  // a drop-off happens once
  }
  if (tag == "Pick1") {
    startSequence(OnePick1());
    advanceGuidance();
  }
  // A bus entering the wrong way starts nothing and the volume stays active, so it can turn round
  // and enter again.
  if (tag == "Finish" && HeadsAlong(other, kTurnHeadingLimit)) {
    startSequence(LevelEnding());
    advanceGuidance();
  }
  if (tag == "Left" && HeadsAlong(other, kTurnHeadingLimit)) CollVoices::Inst->LeftVoiceOver();
  if (tag == "Right" && HeadsAlong(other, kTurnHeadingLimit)) CollVoices::Inst->RightVoiceOver();
  if (tag == "Straight" && HeadsAlong(other, kStraightHeadingLimit)) CollVoices::Inst->StraightVoiceOver();
}

// Apart from the pair, a tag's number is one less than its gate's index: "OPEN2" moves
// OpenGate[3].
void CheckPointManager::SetGates(const GameObject& volume, bool open) {
  const std::string& tag = volume.tag();
  if (tag == "OPEN") {
    SetOpen(OpenGate[0], open);
    SetOpen(OpenGate[1], open);
  }
  if (tag == "OPEN1") SetOpen(OpenGate[2], open);
  if (tag == "OPEN2") SetOpen(OpenGate[3], open);
  if (tag == "OPEN3") SetOpen(OpenGate[4], open);
}

// Written on every physics step inside the volume, so a gate closed by
// leaving an overlapping volume opens again on the next step.
void CheckPointManager::OnTriggerStay(GameObject& other) { SetGates(other, true); }

void CheckPointManager::OnTriggerExit(GameObject& other) { SetGates(other, false); }

void CheckPointManager::OnCollisionEnter(GameObject& other) {
  const std::string tag = other.tag();
  // Each new touch calls this again; the failed panel still appears only once.
  if (tag == "Damage") RouteController().LevelFailed();
  if (tag == "PesMode1" && check) startSequence(PesMODE123());
}

// Being a member, this can register the private StPoint, arrow and trans as well.
void CheckPointManager::Reflect(TypeBuilder<CheckPointManager>& t) {
  t.staticField("instance", &CheckPointManager::instance)
      .field("OpenGate", &CheckPointManager::OpenGate)
      .field("Pessenger", &CheckPointManager::Pessenger)
      .field("LevelPessenger", &CheckPointManager::LevelPessenger).indexedBy("MenuManager.Level_num")
      .field("Pessenger1", &CheckPointManager::Pessenger1)
      .field("Pessenger2", &CheckPointManager::Pessenger2)
      .field("BussDoor", &CheckPointManager::BussDoor)
      .field("Pess1", &CheckPointManager::Pess1)
      .field("LP1", &CheckPointManager::LP1)
      .field("Pess2", &CheckPointManager::Pess2)
      .field("Pess3", &CheckPointManager::Pess3)
      .field("Buspess", &CheckPointManager::Buspess)
      .field("check", &CheckPointManager::check)
      .field("StPoint", &CheckPointManager::StPoint)
      .field("arrow", &CheckPointManager::arrow)
      .field("trans", &CheckPointManager::trans)
      .field("ani", &CheckPointManager::ani)
      .field("PCount", &CheckPointManager::PCount)
      .field("PCount1", &CheckPointManager::PCount1)
      .field("PCount2", &CheckPointManager::PCount2)
      .field("LevelPess", &CheckPointManager::LevelPess)
      .field("a", &CheckPointManager::a)
      .command("OnePick", &CheckPointManager::OnePick)
      .command("OnePick1", &CheckPointManager::OnePick1)
      .command("OneDrop", &CheckPointManager::OneDrop)
      .command("PetrolPump", &CheckPointManager::PetrolPump)
      .command("LevelEnding", &CheckPointManager::LevelEnding)
      .command("PesMODE123", &CheckPointManager::PesMODE123)
      .command("OpenBusStopGate", &CheckPointManager::OpenBusStopGate)
      .command("CloseBusStopGate", &CheckPointManager::CloseBusStopGate);
}

}  // namespace bg
