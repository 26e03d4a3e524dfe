/*
 * Runs a route level from its start to one of its two ends. Start hands the common setup to
 * StartLevel and then loads the clock, which stands still until the "Skip" word sets m_startTimer.
 * From then on Update counts down and fails the level when time runs out, while the stop sequences
 * and collisions reach the same ends through LevelComp and LevelFailed. Button handlers change
 * only the state or sound they need.
 */
#include "route/game_manager.h"

#include "game/level_commands.h"
#include "game/level_end.h"
#include "game/level_start.h"
#include "game/level_timer.h"
#include "platform/core/engine.h"
#include "progress/level_selection.h"
#include "progress/progress_keys.h"

namespace bg {

namespace {
// 6 minutes 45 seconds.
constexpr int32_t kStartMinutes = 6;
constexpr int32_t kStartSeconds = 45;
// The same moment as the two values above, in seconds: 6 * 60 + 45 = 405. Change all three
// together.
constexpr float kStartTime = 405.0f;
// Bus numbers 0 to 3 index Mat in the skin callback, so the list needs four entries.
constexpr int kSkinCount = 4;
// The radio cycles through the first three clips.
constexpr int32_t kRadioClips = 3;
}  // namespace

void GameManager::Start() {
  // A new level never counts down before its "Skip", whatever the last level left behind.
  m_startTimer = false;
  // The route scene keeps its own sky; its buses differ by one body material.
  StartLevel(*this, StartingPoint, LevelSelection::Level_num, {.skinCount = kSkinCount, .instruction = InstructionAt::BeforeSkin},
             [this](int bus) { BusBody->GetComponent<Renderer>()->setMaterial(Mat[bus]); });
  // StepLevelTimer works on all three clock values, so they must start out describing the same
  // time.
  m_startingMinutes = kStartMinutes;
  m_seconds = kStartSeconds;
  m_leftTime = kStartTime;
}

// The step is the frame's game time, so the countdown follows the time scale.
void GameManager::Update() {
  if (StepLevelTimer(m_startTimer, m_leftTime, m_startingMinutes, m_seconds, m_timerLabel,
                     engine().time().deltaTime))
    LevelFailed();
}

void GameManager::GameMangerUIFunc(std::string word) {
  // The words shared by the level controllers are tried first, and a true result means the word is
  // dealt with. kIsNext makes "Next" reopen the route's level panel.
  if (RunLevelCommand(word, LevelPausedPanal, kIsNext)) return;
  if (word == "Skip") {
    InstructionPanal->SetActive(false);
    // Until now the clock has stood at 6:45 while the instructions were read.
    m_startTimer = true;
    // Shows the start prompt; the engine hooks undo this line and the next once the engine is
    // started by the toggle or stops.
    StartButton->setEnabled(true);
    TurnONEng->SetActive(true);
  }
}

// The unlock rule raises the stored key only when it equals this level: key 3 and level 3 give 4,
// and replaying level 2 then leaves it at 4. The reward is passed as a callback, so CompleteLevel
// decides whether it is paid.
void GameManager::LevelComp() {
  // A failed level is not reported as won, even when a stop finishes later.
  CompleteLevel(*this, kLevelsUnlocked, LevelSelection::Level_num, PaysAgain::No, [] { AddCash(kRouteLevelReward); });
}

// The pause sits outside the once-only part, so it is repeated on every call, from the timer or a
// collision.
void GameManager::LevelFailed() {
  MainSound->Pause();
  FailLevel(*this);
}

// Only records the press; a pick-up waiting on ButtonPressed then carries on by itself.
void GameManager::DooorOpen() {
  ButtonPressed = true;
  DoorOPCL->SetActive(false);
}

// Steps before playing: from 0 the presses give 1, 2, 0. An index set too high in content, say 7,
// also returns to 0.
void GameManager::ChangingMp3() {
  index = index + 1;
  if (index >= kRadioClips) index = 0;
  aui->setClip(Mp3333[index]);
  aui->Play();
}

void GameManager::horn() { busHorn->Play(); }

// The words list names each command GameMangerUIFunc answers to, so a word added there belongs
// here too. Lists marked indexedBy are tied to the chosen level or bus number.
void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.staticField("Instance", &GameManager::Instance)
      .field("Env", &GameManager::Env)
      .field("Levels", &GameManager::Levels).indexedBy("MenuManager.Level_num").deferUnselected()
      .field("PesMode", &GameManager::PesMode)
      .field("Bus", &GameManager::Bus)
      .field("BusBody", &GameManager::BusBody)
      .field("Mat", &GameManager::Mat).indexedBy("MenuManager.Carnum")
      .field("BusProfiles", &GameManager::BusProfiles).indexedBy("MenuManager.Carnum")
      .field("LevelCompeletePanal", &GameManager::LevelCompeletePanal)
      .field("LevelFailedPanal", &GameManager::LevelFailedPanal)
      .field("LevelPausedPanal", &GameManager::LevelPausedPanal)
      .field("InstructionPanal", &GameManager::InstructionPanal)
      .field("Flicker", &GameManager::Flicker)
      .field("ActiveBus", &GameManager::ActiveBus)
      .field("BusController", &GameManager::BusController)
      .field("MainDRVcam", &GameManager::MainDRVcam)
      .field("BusPickCam", &GameManager::BusPickCam)
      .field("BusDoorCam", &GameManager::BusDoorCam)
      .field("TurnOFEng", &GameManager::TurnOFEng)
      .field("TurnONEng", &GameManager::TurnONEng)
      .field("FuelPump", &GameManager::FuelPump)
      .field("DoorOPCL", &GameManager::DoorOPCL)
      .field("StartingPoint", &GameManager::StartingPoint)
      .field("levelno", &GameManager::levelno)
      .field("Busno", &GameManager::Busno)
      .field("isComp", &GameManager::isComp)
      .field("isFail", &GameManager::isFail)
      .field("TOfE", &GameManager::TOfE)
      .field("ButtonPressed", &GameManager::ButtonPressed)
      .field("Instruction", &GameManager::Instruction).indexedBy("MenuManager.Level_num")
      .field("StartButton", &GameManager::StartButton)
      .field("Horn", &GameManager::Horn)
      .field("MainSound", &GameManager::MainSound)
      .field("m_seconds", &GameManager::m_seconds)
      .field("m_leftTime", &GameManager::m_leftTime)
      .staticField("m_startTimer", &GameManager::m_startTimer)
      .field("m_startingMinutes", &GameManager::m_startingMinutes)
      .field("m_timerLabel", &GameManager::m_timerLabel)
      .field("inst", &GameManager::inst)
      .field("index", &GameManager::index)
      .field("Mp3333", &GameManager::Mp3333)
      .field("aui", &GameManager::aui)
      .field("busHorn", &GameManager::busHorn)
      .command("GameMangerUIFunc", &GameManager::GameMangerUIFunc)
      .words({"Restart", "Menu", "Pause", "Resume", "Next", "Skip"})
      .command("LevelComp", &GameManager::LevelComp)
      .command("LevelFailed", &GameManager::LevelFailed)
      .command("DooorOpen", &GameManager::DooorOpen)
      .command("ChangingMp3", &GameManager::ChangingMp3)
      .command("horn", &GameManager::horn);
}

}  // namespace bg
