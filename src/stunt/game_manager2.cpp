/*
 * Runs one obstacle-course attempt. Start hands the common setup to StartLevel and launches a
 * countdown sequence that holds the bus, presses the engine button by code and frees the bus a
 * second later. A run ends through CompleteLevel or FailLevel, and both continues go through
 * PutBackOnCheck to return the bus to Check. CheckPointManager2 shares this state: it keeps the
 * coin tally spent here, moves Check at each checkpoint and sets isComp at the finish.
 */
#include "stunt/game_manager2.h"

#include "game/bus_hold.h"
#include "game/bus_skin.h"
#include "game/engine_button.h"
#include "game/level_commands.h"
#include "game/level_end.h"
#include "game/level_start.h"
#include "platform/core/engine.h"
#include "progress/level_selection.h"
#include "progress/progress_keys.h"
#include "sound/audio_manager_bg.h"
#include "stunt/check_point_manager2.h"

namespace bg {

namespace {
constexpr int kSkinCount = 3;
constexpr int32_t kContinuePrice = 50;
// A continued bus is dropped from just above the respawn point.
constexpr float kContinueLift = 0.2f;
// The start countdown, in seconds of real time.
constexpr double kHoldBeforeCount = 3;
// Waited four times, after Three, Two, One and Go, so the bus is freed 3 + 4 x 1 = 7 s after the
// sequence begins.
constexpr double kCountStep = 1;

// The vehicle's dashboard button pressed by code: its binding runs whether
// or not a person could click it now.
void PressDashboardButton(const Ref<GameObject>& holder) {
  Button& b = *holder->GetComponent<Button>();
  // Only a button with neither a target nor a function name counts as unbound and is skipped; a
  // binding with either one goes on to invokeCall.
  if (b.onClick.target.handle() == Handle{} && b.onClick.function.empty()) return;
  invokeCall(b.onClick, b);
}
}  // namespace

void GameManager2::Start() {
  // A course scene without a sky box has nothing to draw the sky with: it starts all the same.
  StartLevel(*this, StartingPoint, LevelSelection::Level_num2, {.sky = SkyRule::Optional, .skinCount = kSkinCount},
             [this](int bus) { ApplySkin(bus); });
  // Check is static and would otherwise still hold the last checkpoint of an earlier course. Until
  // a checkpoint is entered, a continue therefore returns the bus to the start marker.
  Check = StartingPoint;
  startSequence(StartLevels());
  // The player's engine button waits for the countdown's "Go", which starts the engine.
  HoldEngineButton(StartEng, true);
}

void GameManager2::ApplySkin(int bus) {
  ApplyBusSkin(*this, bus);
  // Both wings take the same entry, so bus 2 needs a third material in Wings.
  LW->GetComponent<Renderer>()->setMaterial(Wings[bus]);
  RW->GetComponent<Renderer>()->setMaterial(Wings[bus]);
}

Sequence GameManager2::StartLevels() {
  // A kinematic body is not moved by forces, so the bus stays put even during the last second,
  // when the engine is already running.
  SetBusKinematic(ActiveBus, true);
  co_await WaitRealtime(kHoldBeforeCount);

  CountDown->gameObject().SetActive(true);
  CountDown->setSprite(Three);
  // One sound covers the whole count: it starts with Three and is cut off 4 s later by StopCount.
  AudioManagerBG::instance1234->PlayCount();
  co_await WaitRealtime(kCountStep);

  CountDown->setSprite(Two);
  co_await WaitRealtime(kCountStep);

  CountDown->setSprite(One);
  co_await WaitRealtime(kCountStep);

  CountDown->setSprite(Go);
  HoldEngineButton(StartEng, false);
  PressDashboardButton(StartEng);
  co_await WaitRealtime(kCountStep);

  // Has to come before PlayLevelTrack: count and track share one audio source, so a later stop
  // would silence the track.
  AudioManagerBG::instance1234->StopCount();
  CountDown->gameObject().SetActive(false);
  SetBusKinematic(ActiveBus, false);
  m_startTimer = true;
  PlayLevelTrack();
  co_await NextFrame();
}

void GameManager2::PlayLevelTrack() {
  AudioManagerBG& music = *AudioManagerBG::instance1234;
  // The tracks repeat every four courses, so course 5 plays the same one as course 1; the table
  // ends at course 9.
  switch (levelno) {
    case 0: case 4: case 8:
      music.GamStar();
      break;
    case 1: case 5: case 9:
      music.GamStar1();
      break;
    case 2: case 6:
      music.GamStar2();
      break;
    case 3: case 7:
      music.GamStar3();
      break;
    default:
      break;  // no track for a course the table does not know
  }
}

void GameManager2::GameMangerUIFunc(std::string word) {
  RunLevelCommand(word, LevelPausedPanal, kIsNext2);
}

// The payout callback doubles the tally as it stands when called, so 40 coins add 80. The tally is
// widened to 64 bits before the multiplication, which keeps a large one from overflowing, and it
// is not reduced by the payout.
void GameManager2::LevelComp() {
  // A run that ended in a fail volume is not reported as won; a continue
  // clears the mark, so a continued run still unlocks when it finishes.
  CompleteLevel(*this, kLevelsUnlocked2, LevelSelection::Level_num2, PaysAgain::Yes,
                [] { AddCash(2 * int64_t{CheckPointManager2::coins}); });
}

void GameManager2::LevelFailed() { FailLevel(*this); }

void GameManager2::PutBackOnCheck() {
  // Held kinematic while it is moved, so physics does not act on a half-placed bus; the release
  // comes last, once position and angles are set.
  SetBusKinematic(Bus, true);
  // Local values are copied, so the bus lands on the marker only where both have matching parent
  // frames. A marker at height 1.0 puts the bus at 1.2.
  Bus->setLocalPosition(Check->localPosition() + Vec3(0, kContinueLift, 0));
  Bus->setLocalEulerAngles(Check->localEulerAngles());
  // Both marks must go, or the continued run could not end again: a set mark makes LevelFailed do
  // nothing, and isFail also withholds the win.
  isComp = false;
  isFail = false;
  LevelFailedPanal->SetActive(false);
  SetBusKinematic(Bus, false);
}

void GameManager2::Coinsss() {
  // Exactly 50 coins are enough and leave 0; with 49 the notice starts and tally, time scale and
  // bus stay as they are.
  if (CheckPointManager2::coins < kContinuePrice) {
    startSequence(NoCash());
    return;
  }
  // Ends slow motion still running from the failed stretch, which SlowMo in CheckPointManager2
  // sets to 0.2.
  engine().setTimeScale(1);
  CheckPointManager2::coins -= kContinuePrice;
  m_Coin_Lable->setText(std::to_string(CheckPointManager2::coins));
  PutBackOnCheck();
}

void GameManager2::VideoRD() { PutBackOnCheck(); }

void GameManager2::RWDD() {}

Sequence GameManager2::NoCash() {
  NoCashPanal->SetActive(true);
  // Counts game time, so at a time scale of 0.2 the notice stays for five real seconds.
  co_await Wait(1);
  NoCashPanal->SetActive(false);
}

Sequence GameManager2::RWD() {
  NoRWDPanal->SetActive(true);
  co_await Wait(1);
  NoRWDPanal->SetActive(false);
}

// The registered names are string literals apart from the members: renaming a member leaves them
// unchanged, while editing a string changes the name under which a field or command is registered.
void GameManager2::Reflect(TypeBuilder<GameManager2>& t) {
  t.staticField("Instance", &GameManager2::Instance)
      .staticField("Check", &GameManager2::Check)
      .field("Levels", &GameManager2::Levels).indexedBy("MenuManager.Level_num2").deferUnselected()
      .field("SkyBoxes", &GameManager2::SkyBoxes)
      .field("Bus", &GameManager2::Bus)
      .field("LevelCompeletePanal", &GameManager2::LevelCompeletePanal)
      .field("LevelFailedPanal", &GameManager2::LevelFailedPanal)
      .field("LevelPausedPanal", &GameManager2::LevelPausedPanal)
      .field("NoCashPanal", &GameManager2::NoCashPanal)
      .field("NoRWDPanal", &GameManager2::NoRWDPanal)
      .field("ActiveBus", &GameManager2::ActiveBus)
      .field("BusController", &GameManager2::BusController)
      .field("MainDRVcam", &GameManager2::MainDRVcam)
      .field("SlowMoBuscam", &GameManager2::SlowMoBuscam)
      .field("StartingPoint", &GameManager2::StartingPoint)
      .field("levelno", &GameManager2::levelno)
      .field("Busno", &GameManager2::Busno)
      .field("m_seconds", &GameManager2::m_seconds)
      .field("m_leftTime", &GameManager2::m_leftTime)
      .staticField("m_startTimer", &GameManager2::m_startTimer)
      .field("m_startingMinutes", &GameManager2::m_startingMinutes)
      .field("m_timerLabel", &GameManager2::m_timerLabel)
      .field("StartEng", &GameManager2::StartEng)
      .field("SlowMo", &GameManager2::SlowMo)
      .field("TimerPanal", &GameManager2::TimerPanal)
      .field("CoinPanal", &GameManager2::CoinPanal)
      .field("isComp", &GameManager2::isComp)
      .field("isFail", &GameManager2::isFail)
      .field("StMove", &GameManager2::StMove)
      .field("CountDown", &GameManager2::CountDown)
      .field("Three", &GameManager2::Three)
      .field("Two", &GameManager2::Two)
      .field("One", &GameManager2::One)
      .field("Go", &GameManager2::Go)
      .field("m_Coin_Lable", &GameManager2::m_Coin_Lable)
      .field("Horn", &GameManager2::Horn)
      .field("MainSound", &GameManager2::MainSound)
      .field("BusBody", &GameManager2::BusBody)
      .field("BusD", &GameManager2::BusD)
      .field("BusUPTires", &GameManager2::BusUPTires)
      .field("D02", &GameManager2::D02)
      .field("D022", &GameManager2::D022)
      .field("pintudepan", &GameManager2::pintudepan)
      .field("LW", &GameManager2::LW)
      .field("RW", &GameManager2::RW)
      .field("BusBody1", &GameManager2::BusBody1)
      .field("BusBody2", &GameManager2::BusBody2)
      .field("BusBody3", &GameManager2::BusBody3)
      .field("BusD1", &GameManager2::BusD1)
      .field("BusD2", &GameManager2::BusD2)
      .field("BusD3", &GameManager2::BusD3)
      .field("BusUPTires1", &GameManager2::BusUPTires1)
      .field("BusUPTires2", &GameManager2::BusUPTires2)
      .field("BusUPTires3", &GameManager2::BusUPTires3)
      .field("D021", &GameManager2::D021)
      .field("D0221", &GameManager2::D0221)
      .field("D023", &GameManager2::D023)
      .field("pintudepan1", &GameManager2::pintudepan1)
      .field("pintudepan2", &GameManager2::pintudepan2)
      .field("pintudepan3", &GameManager2::pintudepan3)
      .field("Wings", &GameManager2::Wings).indexedBy("MenuManager.Carnum")
      .field("BusProfiles", &GameManager2::BusProfiles).indexedBy("MenuManager.Carnum")
      .field("EndingCam", &GameManager2::EndingCam)
      .field("FireWork", &GameManager2::FireWork).indexedBy("MenuManager.Level_num2")
      .field("FireWork1", &GameManager2::FireWork1).indexedBy("MenuManager.Level_num2")
      .command("GameMangerUIFunc", &GameManager2::GameMangerUIFunc)
      .words({"Restart", "Menu", "Pause", "Resume", "Next"})
      .command("LevelComp", &GameManager2::LevelComp)
      .command("LevelFailed", &GameManager2::LevelFailed)
      .command("Coinsss", &GameManager2::Coinsss)
      .command("VideoRD", &GameManager2::VideoRD)
      .command("RWDD", &GameManager2::RWDD)
      .command("StartLevels", &GameManager2::StartLevels)
      .command("NoCash", &GameManager2::NoCash)
      .command("RWD", &GameManager2::RWD);
}

}  // namespace bg
