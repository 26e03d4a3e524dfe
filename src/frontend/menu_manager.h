#pragma once
// The menu's controller: the main panel, the mode panel, the showroom, the
// level panels, the quit dialog. Its selection values are statics it takes
// from LevelSelection (progress/level_selection.h), where the level
// controllers read them; its operations are defined in this folder
// (menu_manager.cpp, level_select.cpp, showroom.cpp).
#include <cstdint>
#include <string>

#include "platform/audio/audio.h"
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/ui/ui.h"
#include "progress/level_selection.h"

namespace bg {

class MenuManager : public Component, public LevelSelection {
  BG_COMPONENT(MenuManager)
 public:
  Ref<GameObject> LevelPanel;   // route levels
  Ref<GameObject> LevelPanel1;  // challenge levels
  Ref<GameObject> LevelPanel2;  // stunt levels
  Ref<GameObject> MainCanvas;   // the main panel
  Ref<GameObject> CarSelection; // the showroom panel
  Ref<GameObject> Quite;        // the quit dialog
  Ref<GameObject> ModePanal;
  Ref<GameObject> Loading;
  Ref<GameObject> CashPanal;    // the showroom's not-enough-cash notice
  List<Ref<GameObject>> CarSel;   // route bus list
  List<Ref<GameObject>> CarSel1;  // the list challenge and stunt mode share
  List<TransformRef> CamPos;      // showroom camera point per route bus
  List<TransformRef> CamPos1;     // per bus of the second list
  Ref<GameObject> MainCam;        // the showroom camera
  List<int32_t> Price;   // prices of the route buses
  List<int32_t> Price1;  // prices of the second list
  List<int32_t> Price2;  // nothing reads it

  // Level_num, Level_num1, Level_num2, Carnum (and the unused Carnum1 and
  // Carnum2) come from LevelSelection.

  TransformRef Stposition;  // nothing reads it
  int32_t CarIndex = 0;     // route bus shown
  int32_t CarIndex1 = 0;    // bus of the second list shown
  int32_t CarIndex2 = 0;    // nothing uses it
  int32_t Distance = 0;     // the camera glide stops this close to its camera point
  Ref<Button> Sel;    // select
  Ref<Button> Bu;     // buy (shown and hidden by its object)
  Ref<Button> Left;   // previous bus
  Ref<Button> Right;  // next bus
  Ref<AudioSource> Soun;  // the menu music, paused and resumed by the sound toggle
  Ref<GameObject> S1;     // shown while the music plays
  Ref<GameObject> S2;     // shown while it is paused
  Ref<Label> Cash;
  Ref<Label> P1;          // price text
  Ref<GameObject> PP;     // price panel
  bool MoveTo = false;   // the camera glides to a route bus
  bool MoveTo1 = false;  // to a bus of the second list
  bool MoveTo2 = false;  // nothing uses it
  bool M1 = false;  // the showroom serves route mode
  bool M2 = false;  // challenge mode
  bool M3 = false;  // stunt mode

  // Creation: time scale 1, the progress store's initial keys for both bus
  // lists, mode flags cleared.
  void Awake() override;
  // Opens the level panel of every mode whose "isNext" flag is set, clearing
  // the flag.
  void Start() override;
  // The cash label, then one step of the showroom camera's glide.
  void Update() override;

  // The command function of the menu's buttons: "Play", "M1", "M2", "M3",
  // "Sound", "Sound1", "Rate", "Yes", "No", "More", "Exit", "Back", "Skip"
  // (exact, case-sensitive); any other word does nothing.
  void MainMenuFunc(std::string word);
  // "Back": steps back from the first of the level panels, the showroom, the
  // mode panel, or the quit dialog over the main panel that is showing.
  void BackPressOperation();
  // Level panels -> mode panel; every bus hidden, mode flags cleared.
  void LevelSelectioBack();
  // Showroom -> mode panel; every bus hidden, mode flags cleared.
  void CarSelectioBack();
  // Mode panel -> main panel.
  void ModeSelectioBack();
  // The quit dialog alone, the main panel hidden.
  void Quit();

  // Choose a level of route / challenge / stunt mode: when it is open (0 up to
  // the mode's unlock key), record it, show the loading panel and start the
  // mode's load sequence. A locked or negative level does nothing.
  void Level(int level);
  void Level1(int level);
  void Level2(int level);
  // The load sequences: real-time waits (6 s for route, 7 s for the others),
  // then the mode's scene by name. Started only by the operations above.
  Sequence LateInvoke();
  Sequence LateInvoke1();
  Sequence LateInvoke2();

  // Open the showroom on the route list / on the second list (challenge and
  // stunt mode alike): the last selected bus, the camera on its point, the
  // select, buy and price controls for it.
  void CarSelect();
  void CarSelect1();
  void CarSelect2();
  // Browse the current mode's list: "Left" or "Right", wrapping round; any
  // other word does nothing.
  void CarSelFun(std::string btn_Nam);
  // "Select" takes the owned bus shown and opens the mode's level panel;
  // "Buy" buys the bus shown, or shows the cash notice when it is owned or
  // costs more than the cash.
  void Selection1(std::string btn_SelName);

  // An advertising placeholder: waits 0.2 s and changes nothing.
  Sequence StartAds();

  static void Reflect(TypeBuilder<MenuManager>& t);

 private:
  // One step of the camera glide for each list whose glide flag is set.
  void GlideCamera();
};

}  // namespace bg
