#pragma once
// The challenge level controller: turns the chosen level and bus into a
// running level of one of three kinds (coins against the clock, a race against
// an opponent bus, a passenger pick-up and drop-off), runs the real-time start
// countdowns and the coin-level timer, carries the scene's command buttons and
// owns the two ends of a level (LevelComp, LevelFailed). The challenge trigger
// handler's sequences switch the objects it holds.
#include <cstdint>
#include <string>

#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/bus_profile.h"

namespace bg {

// What a challenge level is played as; fixed by its index alone.
enum class ChallengeKind { Coins, Race, Passengers, None };
ChallengeKind ChallengeKindOf(int32_t level);
// The race opponent's entry in Oponent for a race level, -1 for any other.
int32_t OpponentIndexOf(int32_t level);

class GameManager1 : public Component {
  BG_COMPONENT(GameManager1)
 public:
  // The live challenge level controller; set by the first one that starts
  // while none is live, never cleared.
  inline static Ref<GameManager1> Instance;
  Ref<GameObject> Env;
  List<Ref<GameObject>> Levels;        // one level object per level index
  List<AssetRef<Material>> SkyBoxes;   // one of the first three is drawn at start
  Ref<GameObject> Bus;
  List<Ref<GameObject>> Oponent;       // race opponents of levels 1, 4, 7, 9
  Ref<GameObject> Level3Pessenger;     // waiting passengers of level 2
  Ref<GameObject> Level6Pessenger;     // of level 5
  Ref<GameObject> Level9Pessenger;     // of level 8
  Ref<GameObject> LevelCompeletePanal;
  Ref<GameObject> LevelFailedPanal;
  Ref<GameObject> LevelPausedPanal;
  Ref<GameObject> InstructionPanal;
  Ref<GameObject> Flicker;
  Ref<GameObject> ActiveBus;      // whose body the countdowns and stops hold; Bus once the level starts
  Ref<GameObject> BusController;  // the vehicle's player controls
  Ref<GameObject> StartEng;       // carries the start-engine dashboard button
  Ref<GameObject> MainDRVcam;
  Ref<GameObject> BusPickCam;

 private:
  TransformRef StartingPoint;

 public:
  List<std::string> Instruction;  // instruction text by level index
  int32_t levelno = 0;
  int32_t Busno = 0;
  Ref<Label> inst;

 private:
  int32_t m_seconds = 30;
  float m_leftTime = 0;

 public:
  // The level timer runs; one flag for the whole process.
  inline static bool m_startTimer = false;

 private:
  int32_t m_startingMinutes = 6;

 public:
  Ref<Label> m_timerLabel;
  Ref<GameObject> TimerPanal;
  Ref<GameObject> CoinPanal;
  bool isComp = false;
  bool isFail = false;
  bool StMove = false;  // cleared by a passenger level; nothing reads it
  Ref<Image> CountDown;
  AssetRef<Sprite> Three;
  AssetRef<Sprite> Two;
  AssetRef<Sprite> One;
  AssetRef<Sprite> Go;
  Ref<Label> m_Coin_Lable;
  Ref<AudioSource> Horn;
  Ref<AudioSource> MainSound;
  // The bus model's six meshes whose material lists a skin replaces.
  Ref<GameObject> BusBody;
  Ref<GameObject> BusD;
  Ref<GameObject> BusUPTires;
  Ref<GameObject> D02;
  Ref<GameObject> D022;
  Ref<GameObject> pintudepan;
  // Their lists for skins 0, 1, 2 (D021, D0221, D023 serve both D02 and D022).
  List<AssetRef<Material>> BusBody1, BusBody2, BusBody3;
  List<AssetRef<Material>> BusD1, BusD2, BusD3;
  List<AssetRef<Material>> BusUPTires1, BusUPTires2, BusUPTires3;
  List<AssetRef<Material>> D021, D0221, D023;
  List<AssetRef<Material>> pintudepan1, pintudepan2, pintudepan3;
  List<Ref<BusProfile>> BusProfiles;  // handling by bus number, applied with the skin
  List<Ref<GameObject>> EndingCam;  // by level index, shown by a finish
  List<Ref<GameObject>> FireWork;   // by level index, shown by a finish

  // Level start: time scale, environment, sky, skin, instruction, level
  // object, bus on the start marker, then what the level's kind needs. The
  // level then waits for "Skip".
  void Start() override;
  // The coin-level timer, in game time; fails the level on the frame it runs out.
  void Update() override;

  // A scene button's command word: "Restart", "Menu", "Pause", "Resume",
  // "Next", "Skip" (exact, case-sensitive); any other word does nothing.
  void GameMangerUIFunc(std::string word);
  // Completes the level: unlock rule and, unless the level failed, the
  // reward of its kind and the complete panel (again on every later call).
  void LevelComp();
  // Fails the level: pauses the main sound, then once only, and never after
  // a completion, the failed panel.
  void LevelFailed();
  // The start countdowns, 5 s of real time from "Skip" to the bus's release:
  // the coin level's starts the timer, the race's releases the opponent.
  Sequence StartCoinLevel();
  Sequence StartRace();

  // The remaining time, for tools and tests.
  float leftTime() const { return m_leftTime; }

  static void Reflect(TypeBuilder<GameManager1>& t);

 private:
  // Both countdowns: the bus held, the four pictures one second of real time
  // apart with the countdown sound, then the release of the bus and either
  // the level timer or the race opponent.
  Sequence Countdown(bool race);
};

}  // namespace bg
