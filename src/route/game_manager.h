#pragma once
// The route level controller: starts the chosen level with the chosen bus,
// runs the level's countdown, carries the scene's command buttons and the
// door, radio and horn buttons, and owns the two ends of a level (LevelComp,
// LevelFailed). The stop sequences switch the objects it holds.
#include <cstdint>
#include <string>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/bus_profile.h"

namespace bg {

class GameManager : public Component {
  BG_COMPONENT(GameManager)
 public:
  // The live route level controller; set by the first one that starts while
  // none is live, never cleared.
  inline static Ref<GameManager> Instance;
  Ref<GameObject> Env;
  List<Ref<GameObject>> Levels;   // one level object per level number
  List<Ref<GameObject>> PesMode;  // reaction objects, one shown at a time
  Ref<GameObject> Bus;
  Ref<GameObject> BusBody;        // its renderer takes the skin
  List<AssetRef<Material>> Mat;   // skins by bus number 0 to 3
  List<Ref<BusProfile>> BusProfiles;    // handling by bus number, applied with the skin
  Ref<GameObject> LevelCompeletePanal;
  Ref<GameObject> LevelFailedPanal;
  Ref<GameObject> LevelPausedPanal;
  Ref<GameObject> InstructionPanal;
  Ref<GameObject> Flicker;
  Ref<GameObject> ActiveBus;      // whose body the stop sequences hold; Bus once the level starts
  Ref<GameObject> BusController;  // the vehicle's player controls
  Ref<GameObject> MainDRVcam;
  Ref<GameObject> BusPickCam;
  Ref<GameObject> BusDoorCam;
  Ref<GameObject> TurnOFEng;
  Ref<GameObject> TurnONEng;
  Ref<GameObject> FuelPump;
  Ref<GameObject> DoorOPCL;

 private:
  TransformRef StartingPoint;

 public:
  int32_t levelno = 0;
  int32_t Busno = 0;
  bool isComp = false;
  bool isFail = false;
  bool TOfE = false;  // the engine was stopped; written only by the vehicle's reports
  bool ButtonPressed = false;
  List<std::string> Instruction;  // instruction text by level number
  Ref<Animator> StartButton;
  Ref<AudioSource> Horn;
  Ref<AudioSource> MainSound;

 private:
  int32_t m_seconds = 0;
  float m_leftTime = 0;

 public:
  // The countdown runs; one flag for the whole process.
  inline static bool m_startTimer = false;

 private:
  int32_t m_startingMinutes = 0;

 public:
  Ref<Label> m_timerLabel;
  Ref<Label> inst;
  int32_t index = 0;  // radio clip playing
  List<AssetRef<AudioClip>> Mp3333;
  Ref<AudioSource> aui;
  Ref<AudioSource> busHorn;

  // Level start: time scale, skin, level object, bus on the start marker,
  // countdown values. The countdown waits for "Skip".
  void Start() override;
  // The countdown, in game time; fails the level on the frame it runs out.
  void Update() override;

  // A scene button's command word: "Restart", "Menu", "Pause", "Resume",
  // "Next", "Skip" (exact, case-sensitive); any other word does nothing.
  void GameMangerUIFunc(std::string word);
  // Completes the level: unlock rule (unless failed), then once only the
  // cash reward and the complete panel.
  void LevelComp();
  // Fails the level: pauses the main sound, then once only the failed panel.
  void LevelFailed();
  // The door button: releases the pick-ups waiting for it.
  void DooorOpen();
  // The radio button: plays the next of the first three radio clips.
  void ChangingMp3();
  // The horn button.
  void horn();

  // The remaining time, for tools and tests.
  float leftTime() const { return m_leftTime; }

  static void Reflect(TypeBuilder<GameManager>& t);
};

}  // namespace bg
