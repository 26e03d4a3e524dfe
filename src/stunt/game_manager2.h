#pragma once
// The stunt level controller: starts the chosen obstacle course with the
// chosen bus (skin with wings, sky, start marker), holds the bus through a
// start countdown of 7 s of real time that starts the engine at "Go", plays
// the course's track, carries the scene's command buttons, and owns the two
// ends of a run (LevelComp, LevelFailed) and the two ways to continue a failed
// run from the last checkpoint (Coinsss for 50 coins, VideoRD for free).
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

class GameManager2 : public Component {
  BG_COMPONENT(GameManager2)
 public:
  // The live stunt level controller; set by the first one that starts while
  // none is live, never cleared.
  inline static Ref<GameManager2> Instance;
  // The respawn point: the course's start marker, then the last checkpoint
  // volume entered. One for the whole process; every level start resets it.
  inline static TransformRef Check;
  List<Ref<GameObject>> Levels;          // one course object per level number
  List<AssetRef<Material>> SkyBoxes;     // one of the first three is the sky
  Ref<GameObject> Bus;
  Ref<GameObject> LevelCompeletePanal;
  Ref<GameObject> LevelFailedPanal;      // offers the paid and the free continue
  Ref<GameObject> LevelPausedPanal;
  Ref<GameObject> NoCashPanal;           // shown 1 s when a paid continue cannot be paid
  Ref<GameObject> NoRWDPanal;            // shown 1 s by RWD, which nothing starts
  Ref<GameObject> ActiveBus;             // held by the start countdown; Bus once the level starts
  Ref<GameObject> BusController;         // the vehicle's player controls; stunt mode leaves it alone
  Ref<GameObject> MainDRVcam;
  Ref<GameObject> SlowMoBuscam;

 private:
  TransformRef StartingPoint;

 public:
  int32_t levelno = 0;
  int32_t Busno = 0;

 private:
  int32_t m_seconds = 30;  // kept from the other modes; stunt mode has no level timer
  float m_leftTime = 0;

 public:
  // Set when a start countdown ends; nothing in stunt mode reads it.
  inline static bool m_startTimer = false;

 private:
  int32_t m_startingMinutes = 6;

 public:
  Ref<Label> m_timerLabel;
  Ref<GameObject> StartEng;  // carries the vehicle's start-engine dashboard button
  Ref<GameObject> SlowMo;
  Ref<GameObject> TimerPanal;
  Ref<GameObject> CoinPanal;
  bool isComp = false;
  bool isFail = false;
  bool StMove = false;
  Ref<Image> CountDown;
  AssetRef<Sprite> Three;
  AssetRef<Sprite> Two;
  AssetRef<Sprite> One;
  AssetRef<Sprite> Go;
  Ref<Label> m_Coin_Lable;
  Ref<AudioSource> Horn;
  Ref<AudioSource> MainSound;
  // Mesh objects of the bus model whose material lists a skin replaces.
  Ref<GameObject> BusBody;
  Ref<GameObject> BusD;
  Ref<GameObject> BusUPTires;
  Ref<GameObject> D02;
  Ref<GameObject> D022;
  Ref<GameObject> pintudepan;
  Ref<GameObject> LW;  // wings: a skin replaces their single material
  Ref<GameObject> RW;
  // Per-skin material lists (bus numbers 0, 1, 2).
  List<AssetRef<Material>> BusBody1;
  List<AssetRef<Material>> BusBody2;
  List<AssetRef<Material>> BusBody3;
  List<AssetRef<Material>> BusD1;
  List<AssetRef<Material>> BusD2;
  List<AssetRef<Material>> BusD3;
  List<AssetRef<Material>> BusUPTires1;
  List<AssetRef<Material>> BusUPTires2;
  List<AssetRef<Material>> BusUPTires3;
  List<AssetRef<Material>> D021;
  List<AssetRef<Material>> D0221;
  List<AssetRef<Material>> D023;
  List<AssetRef<Material>> pintudepan1;
  List<AssetRef<Material>> pintudepan2;
  List<AssetRef<Material>> pintudepan3;
  List<AssetRef<Material>> Wings;  // the wing material by bus number
  List<Ref<BusProfile>> BusProfiles;     // handling by bus number, applied with the skin
  Ref<GameObject> EndingCam;
  List<Ref<GameObject>> FireWork;   // by level: shown by the finish
  List<Ref<GameObject>> FireWork1;  // by level: a group whose children the finish shows one by one

  // Level start: time scale, sky, skin, course, bus on the start marker, and
  // the start countdown.
  void Start() override;

  // A scene button's command word: "Restart", "Menu", "Pause", "Resume",
  // "Next" (exact, case-sensitive); any other word, "Skip" too, does nothing.
  void GameMangerUIFunc(std::string word);
  // Completes the run: the unlock rule unless the run is marked failed; then,
  // unless failed, twice the coin tally into "Cash" and the complete panel.
  void LevelComp();
  // Fails the run once: the failed panel, unless already completed or failed.
  void LevelFailed();
  // The paid continue: 50 coins of the tally, time scale 1, the bus back on
  // the respawn point. Without 50 coins only the no-cash notice shows.
  void Coinsss();
  // The free continue: the bus back on the respawn point; the time scale stays.
  void VideoRD();
  // A button of the scene that does nothing.
  void RWDD();

  // The start countdown, in real time: holds the bus, shows "Three" ... "Go",
  // starts the engine at "Go", then releases the bus and plays the track.
  Sequence StartLevels();
  // Shows the no-cash notice for 1 s of game time.
  Sequence NoCash();
  // Shows NoRWDPanal for 1 s of game time (no operation starts it).
  Sequence RWD();

  static void Reflect(TypeBuilder<GameManager2>& t);

 private:
  void ApplySkin(int bus);
  // Continue steps shared by both continues: the bus at rest 0.2 above the
  // respawn point with its angles, both flags cleared, the failed panel gone.
  void PutBackOnCheck();
  void PlayLevelTrack();
};

}  // namespace bg
