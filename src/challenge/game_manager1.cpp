/*
 * Runs a challenge level from its start through the countdown to its reward or failure. The level
 * number gives a kind, and the kind decides what Start shows, which countdown the Skip word begins
 * and what LevelComp pays. The coin timer is filled in by Skip, switched on when the countdown
 * ends and stepped by Update, which fails the level when the step reports true. The engine button
 * is held from Start until Skip releases and presses it.
 */
#include "challenge/game_manager1.h"

#include "challenge/check_point_manager1.h"
#include "game/bus_hold.h"
#include "game/bus_skin.h"
#include "game/engine_button.h"
#include "game/level_commands.h"
#include "game/level_end.h"
#include "game/level_start.h"
#include "game/level_timer.h"
#include "platform/core/engine.h"
#include "platform/core/error.h"
#include "platform/core/log.h"
#include "platform/path/path_mover.h"
#include "platform/vehicle/bus_vehicle.h"
#include "progress/level_selection.h"
#include "progress/progress_keys.h"
#include "sound/audio_manager_bg.h"

namespace bg {

namespace {
constexpr int kSkinCount = 3;
// Race and passenger levels pay this much; coin levels twice the coin tally.
constexpr int32_t kChallengeReward = 5000;

// One time limit in two forms: total is minutes times 60 plus seconds, so 1 and 25 go with 85. A
// changed limit has to be changed in both.
struct CoinTimer {
  int32_t minutes, seconds;
  float total;
};
// The level timer of the coin levels 0, 3 and 6.
CoinTimer coinTimerOf(int32_t level) {
  switch (level) {
    case 0: return {0, 50, 50.0f};
    case 3: return {1, 25, 85.0f};
    // Meant for level 6, but any other number lands here too, so the caller checks for the coin
    // kind first.
    default: return {2, 0, 120.0f};
  }
}

AudioManagerBG& music() { return *AudioManagerBG::instance1234; }
}  // namespace

// Levels 0 to 8 repeat coins, race, passengers, but level 9 is a race, where level modulo 3 would
// give coins.
ChallengeKind ChallengeKindOf(int32_t level) {
  switch (level) {
    case 0: case 3: case 6:
      return ChallengeKind::Coins;
    case 1: case 4: case 7: case 9:
      return ChallengeKind::Race;
    case 2: case 5: case 8:
      return ChallengeKind::Passengers;
    default:
      return ChallengeKind::None;
  }
}

// Must stay in step with the race levels of ChallengeKindOf: Start indexes Oponent with the result
// directly, so a race level missing here would use -1 as an index.
int32_t OpponentIndexOf(int32_t level) {
  switch (level) {
    case 1: return 0;
    case 4: return 1;
    case 7: return 2;
    case 9: return 3;
    default: return -1;
  }
}

void GameManager1::Start() {
  // A timer left running by an earlier coin level must not count during this
  // level's countdown.
  m_startTimer = false;
  // The skin is passed as a callback to run within the shared start order, with the instruction
  // set to come after it.
  StartLevel(*this, StartingPoint, LevelSelection::Level_num1,
             {.sky = SkyRule::Required, .skinCount = kSkinCount, .instruction = InstructionAt::AfterSkin},
             [this](int bus) { ApplyBusSkin(*this, bus); });

  switch (ChallengeKindOf(levelno)) {
    case ChallengeKind::Passengers: {
      // The last branch stands for level 8, the one passenger level left; a further passenger
      // level would need its own test here.
      const Ref<GameObject>& waiting =
          levelno == 2 ? Level3Pessenger : levelno == 5 ? Level6Pessenger : Level9Pessenger;
      waiting->SetActive(true);
      StMove = false;
      // The timer and the coin count belong to coin levels, so race levels hide both panels too.
      TimerPanal->SetActive(false);
      CoinPanal->SetActive(false);
      // Passenger levels have no countdown, so this call is made here; the other kinds make theirs
      // at the end of Countdown.
      music().GamStar1();
      break;
    }
    case ChallengeKind::Race:
      // The opponent must not drive off while the player is still reading the instruction or
      // waiting for the countdown.
      Oponent[OpponentIndexOf(levelno)]->GetComponent<PathMover>()->Pause();
      if (levelno == 1) logLine("Stop");
      TimerPanal->SetActive(false);
      CoinPanal->SetActive(false);
      break;
    // Coin levels keep both panels, and their time limit is filled in when Skip arrives.
    case ChallengeKind::Coins:
    case ChallengeKind::None:
      break;
  }
  // The player's engine button waits for "Skip", which starts the engine.
  HoldEngineButton(StartEng, true);
}

void GameManager1::Update() {
  // deltaTime is game time and is nothing at time scale 0, so the level timer stands still there,
  // unlike the countdown with its realtime waits.
  if (StepLevelTimer(m_startTimer, m_leftTime, m_startingMinutes, m_seconds, m_timerLabel,
                     engine().time().deltaTime))
    LevelFailed();
}

void GameManager1::GameMangerUIFunc(std::string word) {
  // Of the words listed in Reflect, Skip is the one handled below; the others are left to
  // RunLevelCommand, whose true result means the word is dealt with.
  if (RunLevelCommand(word, LevelPausedPanal, kIsNext1)) return;
  if (word == "Skip") {
    InstructionPanal->SetActive(false);
    const ChallengeKind kind = ChallengeKindOf(levelno);
    if (kind == ChallengeKind::Coins) {
      // Set before the countdown starts, though nothing counts down until m_startTimer is set
      // about 5 seconds later. Level 3 gets 1, 25 and 85.
      const CoinTimer t = coinTimerOf(levelno);
      m_startingMinutes = t.minutes;
      m_seconds = t.seconds;
      m_leftTime = t.total;
      startSequence(StartCoinLevel());
    }
    if (kind == ChallengeKind::Race) startSequence(StartRace());
    // The engine is off when the level starts, so the press starts it; the
    // player's button waited for it.
    HoldEngineButton(StartEng, false);
    StartEng->GetComponent<Button>()->press();
  }
}

// StartCoinLevel and StartRace take no argument and are the forms that Reflect registers as
// commands; Countdown is reached through them.
Sequence GameManager1::StartCoinLevel() { return Countdown(false); }

Sequence GameManager1::StartRace() { return Countdown(true); }

// The bus is held for five realtime seconds: one with no new sprite, then one each for three, two,
// one and go. It is let go before the coin timer or the opponent starts, with no wait between.
Sequence GameManager1::Countdown(bool race) {
  SetBusKinematic(ActiveBus, true);
  co_await WaitRealtime(1);

  CountDown->gameObject().SetActive(true);
  CountDown->setSprite(Three);
  music().PlayCount();
  co_await WaitRealtime(1);

  CountDown->setSprite(Two);
  co_await WaitRealtime(1);

  CountDown->setSprite(One);
  co_await WaitRealtime(1);

  CountDown->setSprite(Go);
  co_await WaitRealtime(1);

  music().StopCount();
  CountDown->gameObject().SetActive(false);
  SetBusKinematic(ActiveBus, false);
  if (race) {
    // StartRace is also a registered command and may run on a level that is no race; the index is
    // then -1 and no opponent is touched.
    if (const int32_t opponent = OpponentIndexOf(levelno); opponent >= 0)
      Oponent[opponent]->GetComponent<PathMover>()->setEnabled(true);
    music().GamStar2();
  } else {
    // Set only now, so the countdown takes nothing off the player's time.
    m_startTimer = true;
    music().GamStar();
  }
  co_await NextFrame();
}

// The payment is a callback, so it happens only if CompleteLevel calls it, and it goes by the
// selected level, not by levelno.
void GameManager1::LevelComp() {
  // A failed level is not reported as won.
  CompleteLevel(*this, kLevelsUnlocked1, LevelSelection::Level_num1, PaysAgain::Yes, [] {
    switch (ChallengeKindOf(LevelSelection::Level_num1)) {
      case ChallengeKind::Coins:
        // Widened to 64 bits before doubling, so a large tally cannot overflow. Ten coins at 5
        // each make 50 and pay 100.
        AddCash(2 * int64_t{CheckPointManager1::coins});
        break;
      case ChallengeKind::Race:
      case ChallengeKind::Passengers:
        AddCash(kChallengeReward);
        break;
      case ChallengeKind::None:
        break;  // no reward for a level the mode does not offer; the purse is kept
    }
  });
}

// Reached from the timer in Update, from damage collisions and from the opponent's finish sensor,
// so more than one cause can arrive in one level.
void GameManager1::LevelFailed() {
  MainSound->Pause();
  FailLevel(*this);
}

// Scenes, buttons and scripts use the quoted names, so odd spellings such as GameMangerUIFunc must
// stay unless their users change too.
void GameManager1::Reflect(TypeBuilder<GameManager1>& t) {
  t.staticField("Instance", &GameManager1::Instance)
      .field("Env", &GameManager1::Env)
      .field("Levels", &GameManager1::Levels).indexedBy("MenuManager.Level_num1").deferUnselected()
      .field("SkyBoxes", &GameManager1::SkyBoxes)
      .field("Bus", &GameManager1::Bus)
      .field("Oponent", &GameManager1::Oponent)
      .field("Level3Pessenger", &GameManager1::Level3Pessenger)
      .field("Level6Pessenger", &GameManager1::Level6Pessenger)
      .field("Level9Pessenger", &GameManager1::Level9Pessenger)
      .field("LevelCompeletePanal", &GameManager1::LevelCompeletePanal)
      .field("LevelFailedPanal", &GameManager1::LevelFailedPanal)
      .field("LevelPausedPanal", &GameManager1::LevelPausedPanal)
      .field("InstructionPanal", &GameManager1::InstructionPanal)
      .field("Flicker", &GameManager1::Flicker)
      .field("ActiveBus", &GameManager1::ActiveBus)
      .field("BusController", &GameManager1::BusController)
      .field("StartEng", &GameManager1::StartEng)
      .field("MainDRVcam", &GameManager1::MainDRVcam)
      .field("BusPickCam", &GameManager1::BusPickCam)
      .field("StartingPoint", &GameManager1::StartingPoint)
      .field("Instruction", &GameManager1::Instruction).indexedBy("MenuManager.Level_num1")
      .field("levelno", &GameManager1::levelno)
      .field("Busno", &GameManager1::Busno)
      .field("inst", &GameManager1::inst)
      .field("m_seconds", &GameManager1::m_seconds)
      .field("m_leftTime", &GameManager1::m_leftTime)
      .staticField("m_startTimer", &GameManager1::m_startTimer)
      .field("m_startingMinutes", &GameManager1::m_startingMinutes)
      .field("m_timerLabel", &GameManager1::m_timerLabel)
      .field("TimerPanal", &GameManager1::TimerPanal)
      .field("CoinPanal", &GameManager1::CoinPanal)
      .field("isComp", &GameManager1::isComp)
      .field("isFail", &GameManager1::isFail)
      .field("StMove", &GameManager1::StMove)
      .field("CountDown", &GameManager1::CountDown)
      .field("Three", &GameManager1::Three)
      .field("Two", &GameManager1::Two)
      .field("One", &GameManager1::One)
      .field("Go", &GameManager1::Go)
      .field("m_Coin_Lable", &GameManager1::m_Coin_Lable)
      .field("Horn", &GameManager1::Horn)
      .field("MainSound", &GameManager1::MainSound)
      .field("BusBody", &GameManager1::BusBody)
      .field("BusD", &GameManager1::BusD)
      .field("BusUPTires", &GameManager1::BusUPTires)
      .field("D02", &GameManager1::D02)
      .field("D022", &GameManager1::D022)
      .field("pintudepan", &GameManager1::pintudepan)
      .field("BusBody1", &GameManager1::BusBody1)
      .field("BusBody2", &GameManager1::BusBody2)
      .field("BusBody3", &GameManager1::BusBody3)
      .field("BusD1", &GameManager1::BusD1)
      .field("BusD2", &GameManager1::BusD2)
      .field("BusD3", &GameManager1::BusD3)
      .field("BusUPTires1", &GameManager1::BusUPTires1)
      .field("BusUPTires2", &GameManager1::BusUPTires2)
      .field("BusUPTires3", &GameManager1::BusUPTires3)
      .field("D021", &GameManager1::D021)
      .field("D0221", &GameManager1::D0221)
      .field("D023", &GameManager1::D023)
      .field("pintudepan1", &GameManager1::pintudepan1)
      .field("pintudepan2", &GameManager1::pintudepan2)
      .field("pintudepan3", &GameManager1::pintudepan3)
      .field("BusProfiles", &GameManager1::BusProfiles).indexedBy("MenuManager.Carnum")
      .field("EndingCam", &GameManager1::EndingCam).indexedBy("MenuManager.Level_num1")
      .field("FireWork", &GameManager1::FireWork).indexedBy("MenuManager.Level_num1")
      .command("GameMangerUIFunc", &GameManager1::GameMangerUIFunc)
      .words({"Restart", "Menu", "Pause", "Resume", "Next", "Skip"})
      .command("LevelComp", &GameManager1::LevelComp)
      .command("LevelFailed", &GameManager1::LevelFailed)
      .command("StartCoinLevel", &GameManager1::StartCoinLevel)
      .command("StartRace", &GameManager1::StartRace);
}

}  // namespace bg
