/*
 * Works through the menu one screen at a time: input() finds which panel is active, makes at most
 * one successful press on it and then waits out kClickGap, so the route through the menu is worked
 * out afresh from the screen each time. The campaign supplies the next mode plan, or null when
 * nothing is left to play. The steps report back to it with level counts, the bus choice,
 * purchases and levels given up. sceneLoaded() drops the menu reference and the showroom survey,
 * and the next input() looks for the menu again.
 */
#include "menu_driver.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/store/progress_store.h"
#include "frontend/menu_manager.h"
#include "screen_buttons.h"

namespace bg {

namespace {

// The menu's members for each mode, in the order of the mode table.
constexpr Ref<GameObject> MenuManager::*kLevelPanels[] = {&MenuManager::LevelPanel, &MenuManager::LevelPanel1,
                                                          &MenuManager::LevelPanel2};
constexpr bool MenuManager::*kModeFlags[] = {&MenuManager::M1, &MenuManager::M2, &MenuManager::M3};
// Both tables are indexed by the mode's integer value, so a mode added without an entry here fails
// to compile instead of reading past the end.
static_assert(std::size(kLevelPanels) == kModes.size() && std::size(kModeFlags) == kModes.size());

GameObject* panelOf(MenuManager& mm, GameMode mode) { return (mm.*kLevelPanels[static_cast<int>(mode)]).tryGet(); }

bool shown(const Ref<GameObject>& o) {
  const GameObject* g = o.tryGet();
  return g && g->activeInHierarchy();
}

bool press(GameObject* panel, const std::string& function, const std::string& argument) {
  Button* b = panel ? bot::shownButton(*panel, function, argument) : nullptr;
  return b && b->press();
}

bool pressWord(const Ref<GameObject>& panel, const std::string& word) {
  return press(panel.tryGet(), "MainMenuFunc", word);
}

// Whether the showroom now serves the plan's mode (its mode flag).
bool serves(const MenuManager& mm, const ModePlan& plan) { return mm.*kModeFlags[static_cast<int>(plan.mode)]; }

// The cash the menu shows: "$" and the amount.
int shownCash(const MenuManager& mm) {
  const Label* l = mm.Cash.tryGet();
  // With no label, or text that is not "$" plus at least one character, the stored amount is used;
  // "$250" is read from its second character and gives 250.
  if (!l || l->text().size() < 2 || l->text()[0] != '$') return progressStore().GetInt("Cash");
  return std::atoi(l->text().c_str() + 1);
}

}  // namespace

void MenuDriver::sceneLoaded() {
  menu_ = {};
  searched_ = false;
  survey_.clear();
  surveyList_ = -1;
  buying_ = -1;
  nextClick_ = engine_.time().unscaledTime + kClickGap;
}

// Counts the buttons on the panel's direct children that call the plan's level function, locked or
// hidden ones included. A missing panel or a count of zero leaves the plan's level count as it
// was.
void MenuDriver::countLevels(MenuManager& mm) {
  for (const ModePlan& p : campaign_.plans()) {
    const GameObject* panel = panelOf(mm, p.mode);
    if (!panel) continue;
    int count = 0;
    for (const GameObject* child : panel->children())
      for (const Ref<Button>& r : child->GetComponents<Button>())
        if (const Button* b = r.tryGet(); b && b->onClick.function == p.levelCall) ++count;
    if (count > 0) campaign_.planFor(p.mode)->levels = count;
  }
}

void MenuDriver::input() {
  if (engine_.sceneLoadPending()) return;
  if (!searched_) {
    searched_ = true;
    menu_ = engine_.FindObjectOfType<MenuManager>();
    if (menu_.live()) countLevels(*menu_);
  }
  if (!menu_.live()) return;  // not the menu
  MenuManager& mm = *menu_;
  const double now = engine_.time().unscaledTime;
  if (now < nextClick_) return;

  bool pressed = false;
  ModePlan* plan = campaign_.next();
  // The order of these tests matters: loading, the quit question and the cash panel are handled
  // before the screens that may still be active with them, and every branch after the !plan one
  // may dereference plan.
  if (shown(mm.Loading)) {
    return;  // a level is on its way
  } else if (shown(mm.Quite)) {
    pressed = pressWord(mm.Quite, plan ? "No" : "Yes");
  } else if (shown(mm.CashPanal)) {
    pressed = pressWord(mm.CashPanal, "Skip");
  } else if (!plan) {
    pressed = quitStep(mm);
  } else if (GameObject* own = panelOf(mm, plan->mode); own && own->activeInHierarchy()) {
    pressed = levelPanelStep(mm, *plan);
  } else if (shown(mm.LevelPanel) || shown(mm.LevelPanel1) || shown(mm.LevelPanel2)) {
    // Another mode's levels (a "Next" of the mode just finished): back to the modes.
    for (GameObject* p : {mm.LevelPanel.tryGet(), mm.LevelPanel1.tryGet(), mm.LevelPanel2.tryGet()})
      if (!pressed && p && p->activeInHierarchy()) pressed = press(p, "MainMenuFunc", "Back");
  } else if (shown(mm.CarSelection)) {
    pressed = serves(mm, *plan) ? showroomStep(mm, *plan) : pressWord(mm.CarSelection, "Back");
  } else if (shown(mm.ModePanal)) {
    pressed = pressWord(mm.ModePanal, plan->word);
  } else if (shown(mm.MainCanvas)) {
    pressed = pressWord(mm.MainCanvas, "Play");
  }
  // A failed press starts no pause, so the step is tried again on the next frame.
  if (pressed) nextClick_ = now + kClickGap;
}

bool MenuDriver::quitStep(MenuManager& mm) {
  for (GameObject* p : {mm.LevelPanel.tryGet(), mm.LevelPanel1.tryGet(), mm.LevelPanel2.tryGet(), mm.CarSelection.tryGet(),
                        mm.ModePanal.tryGet()})
    if (p && p->activeInHierarchy()) return press(p, "MainMenuFunc", "Back");
  return shown(mm.MainCanvas) && pressWord(mm.MainCanvas, "Exit");
}

bool MenuDriver::levelPanelStep(MenuManager& mm, ModePlan& plan) {
  GameObject* panel = panelOf(mm, plan.mode);
  // No bus taken for this mode yet (a new launch that opened on the panel):
  // the showroom first.
  if (!plan.busChosen) return press(panel, "MainMenuFunc", "Back");
  const std::string level = std::to_string(campaign_.nextLevel(plan));
  if (press(panel, plan.levelCall, level)) return true;
  // The press failed, so search again without requiring an interactable button: a hit means the
  // level is locked, no hit means it has no button.
  const bool locked = bot::visibleButton(*panel, plan.levelCall, level) != nullptr;
  campaign_.giveUp(std::string(modeName(plan.mode)) + " level " + level +
                   (locked ? " is locked on its panel" : " has no button on its panel"));
  return false;
}

bool MenuDriver::showroomStep(MenuManager& mm, ModePlan& plan) {
  const int list = plan.secondList ? 1 : 0;
  // Bus indices mean something only within one list, so changing lists discards the survey and any
  // pending purchase.
  if (surveyList_ != list) {
    survey_.clear();
    surveyList_ = list;
    buying_ = -1;
  }
  const List<Ref<GameObject>>& buses = list ? mm.CarSel1 : mm.CarSel;
  const List<int32_t>& prices = list ? mm.Price1 : mm.Price;
  const int count = static_cast<int>(std::min(buses.size(), prices.size()));
  const int current = list ? mm.CarIndex1 : mm.CarIndex;
  GameObject* room = mm.CarSelection.tryGet();
  const Button* buy = mm.Bu.tryGet();
  // This also guarantees that count is above zero, so prices[0] exists below.
  if (!room || !buy || current < 0 || current >= count) return false;
  // What the screen says of the bus shown: owned when there is nothing to buy.
  const bool owned = !buy->gameObject().activeInHierarchy();
  survey_[current] = owned;

  // A purchase is confirmed on a later call, once the buy button has gone for the same bus.
  // Otherwise it is forgotten and the choice below is made again.
  if (buying_ >= 0) {
    if (buying_ == current && owned)
      campaign_.bought(plan, current, buses[current].tryGet() ? buses[current]->name() : "?", buyingPrice_,
                       progressStore().GetInt("Cash"));
    buying_ = -1;
  }
  // Browse the whole list once (the buttons wait for the camera glide).
  if (static_cast<int>(survey_.size()) < count) return press(room, "CarSelFun", "Right");

  // The dearest bus that is owned or that the cash shown pays for.
  const int cash = shownCash(mm);
  // With prices 0, 500 and 900, cash 600 and only the first bus owned, index 1 wins. After buying
  // it the cash is 100, but it now counts as owned, so it stays the best and gets selected. Equal
  // prices go to the later bus.
  int best = 0;
  for (int i = 0; i < count; ++i)
    if ((survey_[i] || prices[i] <= cash) && prices[i] >= prices[best]) best = i;
  if (current != best) return press(room, "CarSelFun", "Right");
  if (!owned) {
    if (!press(room, "Selection1", "Buy")) return false;
    buying_ = current;
    buyingPrice_ = prices[current];
    return true;
  }
  if (!press(room, "Selection1", "Select")) return false;
  plan.busChosen = true;
  // Forces a new survey on the next visit to the showroom.
  surveyList_ = -1;
  return true;
}

}  // namespace bg
