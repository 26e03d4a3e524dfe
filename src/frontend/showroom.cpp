// The showroom: one bus of the chosen mode's list at a time, with the camera
// placed in front of it and gliding to the next one while the player browses;
// buying with cash and selecting an owned bus for the level panels.
#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/store/progress_store.h"
#include "frontend/menu_manager.h"
#include "progress/progress_keys.h"

namespace bg {

namespace {

// One bus list: the parallel arrays of the menu that share its index.
struct BusList {
  List<Ref<GameObject>>& buses;
  List<TransformRef>& camPoints;
  List<int32_t>& prices;
  int32_t& index;  // the bus shown
  bool& moveTo;    // the camera glides to its point
  const char* lastSelectionKey;
  int32_t last;    // the highest index browsed
};

// Four route buses; three in the list challenge and stunt mode share.
BusList routeList(MenuManager& m) { return {m.CarSel, m.CamPos, m.Price, m.CarIndex, m.MoveTo, kCarsNo, 3}; }
BusList secondList(MenuManager& m) {
  return {m.CarSel1, m.CamPos1, m.Price1, m.CarIndex1, m.MoveTo1, kCarsNo1, 2};
}

const std::string& shownName(const BusList& l) { return l.buses[l.index]->name(); }
bool shownIsOwned(const BusList& l) { return progressStore().GetInt(OwnershipKey(shownName(l))) == 1; }
std::string priceText(int32_t price) { return "$" + std::to_string(price); }

// The controls for the bus shown: an owned bus can be selected; any other
// shows its price and can be bought.
void showControlsFor(MenuManager& m, const BusList& l) {
  if (shownIsOwned(l)) {
    m.PP->SetActive(false);
    m.Sel->setInteractable(true);
    m.Bu->gameObject().SetActive(false);
  } else {
    m.P1->setText(priceText(l.prices[l.index]));
    m.PP->SetActive(true);
    m.Sel->setInteractable(false);
    m.Bu->gameObject().SetActive(true);
  }
}

void openList(MenuManager& m, const BusList& l, const BusList& other) {
  // A glide still running for the other list would carry the camera away
  // from the bus this list shows.
  if (other.moveTo) {
    other.moveTo = false;
    m.Left->setInteractable(true);
    m.Right->setInteractable(true);
  }
  // The list may be shorter than the code's count in a fixture's content.
  const int32_t lastShown = std::min<int32_t>(l.last, static_cast<int32_t>(l.buses.size()) - 1);
  l.index = ReadShownValue(l.lastSelectionKey, 0, std::max(lastShown, 0));
  logLine(std::to_string(l.index));
  l.buses[l.index]->SetActive(true);
  const TransformRef& point = l.camPoints[l.index];
  m.MainCam->setLocalPosition(point->localPosition());
  m.MainCam->setLocalEulerAngles(point->localEulerAngles());
  showControlsFor(m, l);
}

void browse(MenuManager& m, const BusList& l, bool left) {
  // Browsing waits for the glide it starts (the glide enables them again).
  m.Left->setInteractable(false);
  m.Right->setInteractable(false);
  l.buses[l.index]->SetActive(false);
  int32_t next;
  if (left)
    next = l.index - 1 < 0 ? l.last : l.index - 1;
  else
    next = l.index == l.last ? 0 : l.index + 1;
  l.index = next;
  l.buses[l.index]->SetActive(true);
  showControlsFor(m, l);
  l.moveTo = true;
}

// The glide closes 4% of the way each frame, whatever the frame time.
void glideStep(MenuManager& m, const BusList& l) {
  const Vec3 p = m.MainCam->position();
  const Vec3 t = l.camPoints[l.index]->position();
  m.MainCam->setPosition(p + 0.04f * (t - p));
  if (glm::distance(m.MainCam->position(), t) <= static_cast<float>(m.Distance)) {
    l.moveTo = false;
    m.Left->setInteractable(true);
    m.Right->setInteractable(true);
  }
}

// Buys the bus shown; "Cash" was checked to cover its price.
void purchase(MenuManager& m, const BusList& l) {
  const std::string name = shownName(l);
  BuyBus(name, l.prices[l.index]);
  if (progressStore().GetInt(OwnershipKey(name)) == 1) {
    m.PP->SetActive(false);
    m.Sel->setInteractable(true);
    m.Bu->gameObject().SetActive(false);
  }
}

bool canBuy(const BusList& l) { return !shownIsOwned(l) && progressStore().GetInt(kCash) >= l.prices[l.index]; }

// "Select" on an owned bus: it becomes the selection and the mode's level panel opens.
void selectShown(MenuManager& m, const BusList& l, const Ref<GameObject>& levelPanel) {
  if (!shownIsOwned(l)) return;
  MenuManager::Carnum = l.index;
  progressStore().SetInt(l.lastSelectionKey, MenuManager::Carnum);
  m.CarSelection->SetActive(false);
  levelPanel->SetActive(true);
}

// The block of challenge or stunt mode; they differ only in the level panel.
void secondListWord(MenuManager& m, const std::string& word, const Ref<GameObject>& levelPanel) {
  logLine("A2");
  const BusList l = secondList(m);
  if (word == "Select") {
    selectShown(m, l, levelPanel);
  } else if (word == "Buy") {
    logLine("B2");
    if (canBuy(l)) {
      logLine("C2");
      purchase(m, l);
    } else {
      m.CashPanal->SetActive(true);
    }
  }
}

}  // namespace

void MenuManager::CarSelect() { openList(*this, routeList(*this), secondList(*this)); }
void MenuManager::CarSelect1() { openList(*this, secondList(*this), routeList(*this)); }
void MenuManager::CarSelect2() { openList(*this, secondList(*this), routeList(*this)); }

void MenuManager::CarSelFun(std::string btn_Nam) {
  if (btn_Nam != "Left" && btn_Nam != "Right") return;
  const bool left = btn_Nam == "Left";
  if (M1) browse(*this, routeList(*this), left);
  if (M2) browse(*this, secondList(*this), left);
  if (M3) browse(*this, secondList(*this), left);
}

void MenuManager::Selection1(std::string btn_SelName) {
  if (M1) {
    logLine("A1");
    const BusList l = routeList(*this);
    if (btn_SelName == "Select") {
      selectShown(*this, l, LevelPanel);
    } else if (btn_SelName == "Buy") {
      // As in the other modes: a bus that cannot be bought says so.
      if (canBuy(l))
        purchase(*this, l);
      else
        CashPanal->SetActive(true);
    }
  }
  if (M2) secondListWord(*this, btn_SelName, LevelPanel1);
  if (M3) secondListWord(*this, btn_SelName, LevelPanel2);
}

void MenuManager::GlideCamera() {
  if (MoveTo) glideStep(*this, routeList(*this));
  if (MoveTo1) glideStep(*this, secondList(*this));
}

}  // namespace bg
