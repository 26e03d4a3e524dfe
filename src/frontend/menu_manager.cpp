// The menu controller's screens: creation, start, the per-frame cash label,
// the main command words, the back operation and the quit dialog. Level
// selection lives in level_select.cpp, the showroom in showroom.cpp.
#include "frontend/menu_manager.h"

#include "platform/app/services.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/progress_store.h"
#include "progress/progress_keys.h"

namespace bg {

namespace {

// The return-to-level-panel flag of one mode: when it reads 1 the menu opens
// straight on that mode's level panel.
void openReturnPanel(MenuManager& m, const char* key, const Ref<GameObject>& panel) {
  Store& store = progressStore();
  if (store.GetInt(key) != 1) return;
  m.MainCanvas->SetActive(false);
  panel->SetActive(true);
  // Clearing the flag makes the jump happen once; left at 1, it would reopen this panel every time
  // the menu starts.
  store.SetInt(key, 0);
}

void hideAll(const List<Ref<GameObject>>& buses) {
  for (const auto& bus : buses) bus->SetActive(false);
}

}  // namespace

void MenuManager::Awake() {
  engine().setTimeScale(1);
  // Done in Awake, the earlier hook, because Start and Update both read the store.
  InitialiseProgressStore(CarSel, CarSel1);
  M3 = false;
  M1 = false;
  M2 = false;
}

// Handles the return from a level: each mode has its own key and its own panel, and with no flag
// at 1 the scene's initial panels stay as they are.
void MenuManager::Start() {
  // Each flag on its own: two modes left through "Next" open both panels.
  openReturnPanel(*this, kIsNext, LevelPanel);
  openReturnPanel(*this, kIsNext1, LevelPanel1);
  openReturnPanel(*this, kIsNext2, LevelPanel2);
}

void MenuManager::Update() {
  // Read from the store every frame, so the label follows a purchase or reward without anyone
  // having to notify it.
  Cash->setText("$" + std::to_string(progressStore().GetInt(kCash)));
  GlideCamera();
}

// Words are compared exactly, including case, and at most one branch runs; an unknown word falls
// through without effect.
void MenuManager::MainMenuFunc(std::string word) {
  // A mode word opens the showroom on that mode's list, then marks the mode
  // (the three flags are plain fields, so their order of writing is unseen).
  const auto openShowroom = [this](void (MenuManager::*openList)(), int mode) {
    // The panels are switched before the list is opened, so openList runs with CarSelection
    // already active.
    ModePanal->SetActive(false);
    CarSelection->SetActive(true);
    (this->*openList)();
    // Writing all three flags leaves exactly one set: mode 2 gives M1 false, M2 true, M3 false,
    // whatever was marked before.
    M1 = mode == 1;
    M2 = mode == 2;
    M3 = mode == 3;
  };
  if (word == "Play") {
    MainCanvas->SetActive(false);
    ModePanal->SetActive(true);
  } else if (word == "M1") {
    openShowroom(&MenuManager::CarSelect, 1);
  } else if (word == "M2") {
    openShowroom(&MenuManager::CarSelect1, 2);
  } else if (word == "M3") {
    openShowroom(&MenuManager::CarSelect2, 3);
  } else if (word == "Sound") {
    // S1 and S2 swap so that one of the pair shows whether Soun is playing. The choice is not
    // written to the store here.
    S1->SetActive(false);
    S2->SetActive(true);
    Soun->Pause();
  } else if (word == "Sound1") {
    S2->SetActive(false);
    S1->SetActive(true);
    Soun->Play();
  } else if (word == "Rate") {
    AppServices::instance().OpenURL(AppServices::instance().settings.storePage);
  } else if (word == "Yes") {
    // Written ahead of Quit(), while the application is still certain to be running.
    progressStore().SetInt(kStartScroll, 0);
    AppServices::instance().Quit();
  } else if (word == "No") {
    // Closing the dialog never leaves the player without a screen: after
    // Quit() the main panel was hidden, so it comes back with the dialog gone.
    const bool wasShown = Quite->activeSelf();
    Quite->SetActive(false);
    // A "No" that arrives with the dialog already closed changes nothing, so the main panel cannot
    // appear on top of another one.
    if (wasShown) MainCanvas->SetActive(true);
  } else if (word == "More") {
    AppServices::instance().OpenURL(AppServices::instance().settings.makerPage);
  } else if (word == "Exit") {
    // Unlike Quit(), this leaves MainCanvas active under the dialog, which is the state the last
    // case of BackPressOperation looks for.
    Quite->SetActive(true);
  } else if (word == "Back") {
    BackPressOperation();
  } else if (word == "Skip") {
    CashPanal->SetActive(false);
  }
}

// Steps back one layer per call, testing the innermost panels first. With CarSelection inactive, a
// call on a level panel lands on the mode panel and the next one on the main panel; a further call
// acts only if the quit dialog is open there.
void MenuManager::BackPressOperation() {
  if (LevelPanel->activeSelf() || LevelPanel1->activeSelf() || LevelPanel2->activeSelf()) {
    LevelSelectioBack();
    logLine("1");
  } else if (CarSelection->activeSelf()) {
    CarSelectioBack();
    logLine("2");
  } else if (ModePanal->activeSelf()) {
    ModeSelectioBack();
  } else if (MainCanvas->activeSelf() && Quite->activeSelf()) {
    Quite->SetActive(false);
    logLine("4");
  }
}

// Returns to the mode panel, not the showroom. All three level panels are hidden without asking
// which is open, since Start can have opened two of them.
void MenuManager::LevelSelectioBack() {
  LevelPanel->SetActive(false);
  LevelPanel1->SetActive(false);
  LevelPanel2->SetActive(false);
  ModePanal->SetActive(true);
  // Both bus lists are cleared whatever the mode, so no showroom bus stays visible behind the mode
  // panel. With the flags reset below, no mode is marked until a mode word opens the showroom
  // again.
  hideAll(CarSel);
  hideAll(CarSel1);
  M3 = false;
  M1 = false;
  M2 = false;
}

// Leaves the showroom with the same clean state as LevelSelectioBack: no bus shown and no mode
// marked, so the next mode word starts afresh.
void MenuManager::CarSelectioBack() {
  CarSelection->SetActive(false);
  ModePanal->SetActive(true);
  hideAll(CarSel);
  hideAll(CarSel1);
  M3 = false;
  M1 = false;
  M2 = false;
}

// Undoes "Play". The mode flags need no reset here, because both ways back to this panel have
// already cleared them.
void MenuManager::ModeSelectioBack() {
  ModePanal->SetActive(false);
  MainCanvas->SetActive(true);
}

// Hides the main panel behind the dialog; the "No" word is what brings it back.
void MenuManager::Quit() {
  MainCanvas->SetActive(false);
  Quite->SetActive(true);
}

// Waits 0.2 s of game time and ends, with no other effect.
Sequence MenuManager::StartAds() { co_await Wait(0.2); }

// Publishes fields and commands under string names. The word list after MainMenuFunc mirrors the
// strings that method compares, so the two must change together. The Level_num and Carnum entries
// are static: one value serves the whole process and survives a scene change, as when Level
// records its choice before loading the gameplay scene.
void MenuManager::Reflect(TypeBuilder<MenuManager>& t) {
  t.field("LevelPanel", &MenuManager::LevelPanel)
      .field("LevelPanel1", &MenuManager::LevelPanel1)
      .field("LevelPanel2", &MenuManager::LevelPanel2)
      .field("MainCanvas", &MenuManager::MainCanvas)
      .field("CarSelection", &MenuManager::CarSelection)
      .field("Quite", &MenuManager::Quite)
      .field("ModePanal", &MenuManager::ModePanal)
      .field("Loading", &MenuManager::Loading)
      .field("CashPanal", &MenuManager::CashPanal)
      .field("CarSel", &MenuManager::CarSel)
      .field("CarSel1", &MenuManager::CarSel1)
      .field("CamPos", &MenuManager::CamPos)
      .field("CamPos1", &MenuManager::CamPos1)
      .field("MainCam", &MenuManager::MainCam)
      .field("Price", &MenuManager::Price)
      .field("Price1", &MenuManager::Price1)
      .field("Price2", &MenuManager::Price2)
      .staticField("Level_num", &MenuManager::Level_num)
      .staticField("Level_num1", &MenuManager::Level_num1)
      .staticField("Level_num2", &MenuManager::Level_num2)
      .staticField("Carnum", &MenuManager::Carnum)
      .staticField("Carnum1", &MenuManager::Carnum1)
      .staticField("Carnum2", &MenuManager::Carnum2)
      .field("Stposition", &MenuManager::Stposition)
      .field("CarIndex", &MenuManager::CarIndex)
      .field("CarIndex1", &MenuManager::CarIndex1)
      .field("CarIndex2", &MenuManager::CarIndex2)
      .field("Distance", &MenuManager::Distance)
      .field("Sel", &MenuManager::Sel)
      .field("Bu", &MenuManager::Bu)
      .field("Left", &MenuManager::Left)
      .field("Right", &MenuManager::Right)
      .field("Soun", &MenuManager::Soun)
      .field("S1", &MenuManager::S1)
      .field("S2", &MenuManager::S2)
      .field("Cash", &MenuManager::Cash)
      .field("P1", &MenuManager::P1)
      .field("PP", &MenuManager::PP)
      .field("MoveTo", &MenuManager::MoveTo)
      .field("MoveTo1", &MenuManager::MoveTo1)
      .field("MoveTo2", &MenuManager::MoveTo2)
      .field("M1", &MenuManager::M1)
      .field("M2", &MenuManager::M2)
      .field("M3", &MenuManager::M3)
      .command("MainMenuFunc", &MenuManager::MainMenuFunc)
      .words({"Play", "M1", "M2", "M3", "Sound", "Sound1", "Rate", "Yes", "No", "More", "Exit", "Back", "Skip"})
      .command("BackPressOperation", &MenuManager::BackPressOperation)
      .command("LevelSelectioBack", &MenuManager::LevelSelectioBack)
      .command("CarSelectioBack", &MenuManager::CarSelectioBack)
      .command("ModeSelectioBack", &MenuManager::ModeSelectioBack)
      .command("Quit", &MenuManager::Quit)
      .command("Level", &MenuManager::Level)
      .command("Level1", &MenuManager::Level1)
      .command("Level2", &MenuManager::Level2)
      .command("CarSelect", &MenuManager::CarSelect)
      .command("CarSelect1", &MenuManager::CarSelect1)
      .command("CarSelect2", &MenuManager::CarSelect2)
      .command("CarSelFun", &MenuManager::CarSelFun)
      .words({"Left", "Right"})
      .command("Selection1", &MenuManager::Selection1)
      .words({"Select", "Buy"})
      .command("StartAds", &MenuManager::StartAds);
}

}  // namespace bg
