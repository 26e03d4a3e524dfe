// The showroom: opening a list, browsing with wrap-around, the camera glide,
// buying and selecting in each mode, and the price panel and glide changes
// decided for opening a list.
#include <gtest/gtest.h>

#include <climits>

#include "menu_scene.h"

namespace bg::menutest {
namespace {

using Showroom = MenuTest;
using Lines = std::vector<std::string>;

void ExpectNear(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.z, want.z, 1e-3f);
}

// The showroom controls as a player sees them.
struct Controls {
  bool selectable, buyShown, priceShown;
  bool operator==(const Controls&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Controls& c) {
  return os << "{select " << c.selectable << ", buy " << c.buyShown << ", price " << c.priceShown << "}";
}

Controls ControlsOf(const MenuManager& m) {
  return {m.Sel->interactable(), m.Bu->gameObject().activeSelf(), m.PP->activeSelf()};
}

const Controls kOwned{true, false, false};
const Controls kForSale{false, true, true};

class ShowroomModes : public MenuTest, public ::testing::WithParamInterface<const char*> {
 protected:
  bool Route() const { return std::string(GetParam()) == "M1"; }
  const List<Ref<GameObject>>& Buses() const { return Route() ? menu().CarSel : menu().CarSel1; }
  int32_t Shown() const { return Route() ? menu().CarIndex : menu().CarIndex1; }
  int Last() const { return Route() ? 3 : 2; }
  std::string OwnershipKey(int i) const { return (Route() ? "R" : "C") + std::to_string(i) + "IsUnLock"; }
  int32_t PriceOf(int i) const { return Route() ? kRoutePrices[i] : kSecondPrices[i]; }
  const char* LastSelectionKey() const { return Route() ? "Cars_no" : "Cars_no1"; }
  void Open() {
    StartMenu();
    Word("Play");
    Word(GetParam());
  }
  // Browses to bus i with "Right" and lets the glide end.
  void BrowseTo(int i) {
    for (int steps = 0; Shown() != i; ++steps) {
      ASSERT_LT(steps, 4) << "bus " << i << " not reached";
      Browse("Right");
      Steps(150);
    }
  }
};

TEST_P(ShowroomModes, OpeningShowsTheLastSelectedBusWithItsCameraAndControls) {
  Open();
  EXPECT_EQ(Shown(), 0);
  EXPECT_EQ(BusesShown(Buses()), std::vector<int>{0});
  const auto& points = Route() ? menu().CamPos : menu().CamPos1;
  ExpectNear(menu().MainCam->localPosition(), points[0]->localPosition());
  ExpectNear(menu().MainCam->localEulerAngles(), points[0]->localEulerAngles());
  EXPECT_EQ(ControlsOf(menu()), kOwned);
  // A stored selection that is not owned (set by hand) shows its price.
  store().SetInt(LastSelectionKey(), 2);
  Word("Back");
  Step([&] { menu().MainMenuFunc(GetParam()); });
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(ControlsOf(menu()), kForSale);
  EXPECT_EQ(menu().P1->text(), "$" + std::to_string(PriceOf(2)));
  ExpectNear(menu().MainCam->localPosition(), points[2]->localPosition());
}

TEST_P(ShowroomModes, BrowsingWrapsRoundTheList) {
  Open();
  const int last = Last();
  struct Case {
    int from;
    const char* word;
    int to;
  };
  const Case cases[] = {{0, "Right", 1}, {last, "Right", 0}, {0, "Left", last}, {1, "Left", 0}, {last, "Left", last - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + c.word);
    BrowseTo(c.from);
    Browse(c.word);
    EXPECT_EQ(Shown(), c.to);
    EXPECT_EQ(BusesShown(Buses()), std::vector<int>{c.to});
    EXPECT_EQ(ControlsOf(menu()), c.to == 0 ? kOwned : kForSale);
    if (c.to != 0) {
      EXPECT_EQ(menu().P1->text(), "$" + std::to_string(PriceOf(c.to)));
    }
    Steps(150);
  }
  // Other words, and browsing with no mode chosen, do nothing.
  Browse("left");
  Browse("Select");
  EXPECT_EQ(Shown(), last - 1);
  Word("Back");
  EXPECT_FALSE(menu().M1 || menu().M2 || menu().M3);
  Browse("Right");
  EXPECT_EQ(Shown(), last - 1);
  EXPECT_TRUE(BusesShown(Buses()).empty());
}

TEST_P(ShowroomModes, TheGlideMovesTheCameraToThePointThenFreesTheArrows) {
  Open();
  const auto& points = Route() ? menu().CamPos : menu().CamPos1;
  const Vec3 angles = menu().MainCam->localEulerAngles();
  Browse("Left");  // to the far end of the list
  EXPECT_FALSE(menu().Left->interactable());
  EXPECT_FALSE(menu().Right->interactable());
  const Vec3 target = points[Shown()]->position();
  int frames = 0;
  while ((Route() ? menu().MoveTo : menu().MoveTo1) && frames < 600) {
    const Vec3 before = menu().MainCam->position();
    Step();
    ++frames;
    // Each frame closes 4% of the way.
    ExpectNear(menu().MainCam->position(), before + 0.04f * (target - before));
  }
  EXPECT_LE(glm::distance(menu().MainCam->position(), target), 1.0f);
  EXPECT_GT(glm::distance(menu().MainCam->position(), target), 0.9f * 1.0f - 1e-3f);
  EXPECT_LT(frames, 2 * 60);
  EXPECT_TRUE(menu().Left->interactable());
  EXPECT_TRUE(menu().Right->interactable());
  ExpectNear(menu().MainCam->localEulerAngles(), angles);  // the glide keeps the opening's orientation
}

TEST_P(ShowroomModes, BuyingAndSelecting) {
  struct Case {
    const char* name;
    int bus;
    int cashOffset;  // cash = price + offset
    bool bought;
  };
  const Case cases[] = {{"exactly the price", 1, 0, true}, {"one short", 1, -1, false}, {"more", 2, 5, true},
                        {"an owned bus", 0, 1000, false}};
  const std::string levelPanel = Route() ? "LevelPanel" : std::string(GetParam()) == "M2" ? "LevelPanel1" : "LevelPanel2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 1; i <= Last(); ++i) store().SetInt(OwnershipKey(i), 0);
    store().SetInt(LastSelectionKey(), 0);
    Open();
    BrowseTo(c.bus);
    store().SetInt("Cash", PriceOf(c.bus) + c.cashOffset);
    store().Save();
    const auto before = store().Entries();
    MenuManager::Carnum = -7;
    TakeLog();
    Choose("Buy");
    if (Route())
      EXPECT_EQ(TakeLog(), Lines{"A1"});
    else
      EXPECT_EQ(TakeLog(), c.bought ? (Lines{"A2", "B2", "C2"}) : (Lines{"A2", "B2"}));
    if (c.bought) {
      EXPECT_EQ(store().GetInt(OwnershipKey(c.bus)), 1);
      EXPECT_EQ(store().GetInt("Cash"), c.cashOffset);
      EXPECT_FALSE(store().Dirty());  // saved at once
      EXPECT_EQ(ControlsOf(menu()), kOwned);
      EXPECT_FALSE(menu().CashPanal->activeSelf());
      Step();
      EXPECT_EQ(menu().Cash->text(), "$" + std::to_string(c.cashOffset));
    } else {
      // Every mode says so with the cash notice, and nothing is written.
      EXPECT_EQ(store().Entries(), before);
      EXPECT_TRUE(menu().CashPanal->activeSelf());
      Word("Skip");
      EXPECT_FALSE(menu().CashPanal->activeSelf());
    }
    // Buying does not select; "Select" takes an owned bus only.
    EXPECT_EQ(MenuManager::Carnum, -7);
    EXPECT_EQ(store().GetInt(LastSelectionKey()), 0);
    Choose("Select");
    const bool owned = c.bought || c.bus == 0;
    EXPECT_EQ(MenuManager::Carnum, owned ? c.bus : -7);
    EXPECT_EQ(store().GetInt(LastSelectionKey()), owned ? c.bus : 0);
    EXPECT_EQ(menu().CarSelection->activeSelf(), !owned);
    for (const auto* p : {&menu().LevelPanel, &menu().LevelPanel1, &menu().LevelPanel2})
      EXPECT_EQ((*p)->activeSelf(), owned && (*p)->name() == levelPanel) << (*p)->name();
  }
}

TEST_P(ShowroomModes, OtherWordsDoNothing) {
  Open();
  BrowseTo(1);
  store().SetInt("Cash", 100000);
  const auto before = store().Entries();
  TakeLog();
  for (const char* w : {"buy", "Select ", "Skip", ""}) Choose(w);
  EXPECT_EQ(store().Entries(), before);
  EXPECT_FALSE(menu().CashPanal->activeSelf());
  EXPECT_TRUE(menu().CarSelection->activeSelf());
  EXPECT_EQ(TakeLog(), (Lines(4, Route() ? "A1" : "A2")));
}

INSTANTIATE_TEST_SUITE_P(Modes, ShowroomModes, ::testing::Values("M1", "M2", "M3"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(Showroom, ChallengeAndStuntShareBusesAndTheirLastSelection) {
  store().SetInt("Cash", 100);
  StartMenu();
  Word("Play");
  Word("M2");
  Browse("Right");
  Steps(150);
  Browse("Right");  // bus 2, 70
  Choose("Buy");
  EXPECT_EQ(store().GetInt("C2IsUnLock"), 1);
  Word("Back");
  Word("M3");
  EXPECT_EQ(menu().CarIndex1, 0);  // only browsed to, not selected
  Browse("Left");
  EXPECT_EQ(menu().CarIndex1, 2);
  EXPECT_EQ(ControlsOf(menu()), kOwned);  // bought in challenge mode, owned in stunt mode
  Choose("Select");
  EXPECT_EQ(store().GetInt("Cars_no1"), 2);
  EXPECT_EQ(MenuManager::Carnum, 2);
  EXPECT_TRUE(menu().LevelPanel2->activeSelf());
  Word("Back");
  Word("M2");  // challenge mode now shows the stunt selection first
  EXPECT_EQ(menu().CarIndex1, 2);
  EXPECT_EQ(ControlsOf(menu()), kOwned);
  Word("Back");
  Word("M1");  // the route list keeps its own
  EXPECT_EQ(menu().CarIndex, 0);
  EXPECT_FALSE(store().HasKey("Cars_no"));
}

TEST_F(Showroom, OpeningSetsThePricePanelForTheBusItShows) {
  store().SetInt("R1IsUnLock", 0);
  store().SetInt("Cars_no1", 1);  // not owned
  StartMenu();
  Word("Play");
  Word("M1");
  Browse("Right");  // bus 1: price shown
  Steps(150);
  Word("Back");
  Word("M1");  // bus 0 again, owned: no price left over from the browse
  EXPECT_FALSE(menu().PP->activeSelf());
  Word("Back");
  Word("M2");  // bus 1 of the second list, for sale
  EXPECT_TRUE(menu().PP->activeSelf());
  EXPECT_EQ(menu().P1->text(), "$50");
}

TEST_F(Showroom, OpeningAListStopsTheOtherListsGlide) {
  StartMenu();
  Word("Play");
  Word("M1");
  Browse("Right");
  Word("Back");  // the glide goes on after leaving
  Step();
  EXPECT_TRUE(menu().MoveTo);
  const Vec3 before = menu().MainCam->position();
  Step();
  EXPECT_GT(glm::distance(menu().MainCam->position(), before), 0.01f);
  Word("M2");
  EXPECT_FALSE(menu().MoveTo);
  EXPECT_TRUE(menu().Left->interactable());
  EXPECT_TRUE(menu().Right->interactable());
  const Vec3 placed = menu().MainCam->position();
  Steps(10);
  ExpectNear(menu().MainCam->position(), placed);  // stays on the bus just shown

  // Opening the same list leaves its glide to the glide itself, which ends
  // at once: the camera now stands on the point of the bus shown.
  Browse("Right");
  Word("Back");
  Step([&] {
    menu().MainMenuFunc("M3");
    EXPECT_TRUE(menu().MoveTo1);
    EXPECT_FALSE(menu().Left->interactable());
  });
  EXPECT_FALSE(menu().MoveTo1);
  EXPECT_TRUE(menu().Left->interactable());
  EXPECT_TRUE(menu().Right->interactable());
}

// A store from other content, or edited by hand, must not lock the showroom:
// an index past either end reads as the nearest bus the list has, the store
// itself is left as it was.
TEST_F(Showroom, AStoredIndexOutsideTheListOpensTheNearestBus) {
  const struct {
    const char* key;
    const char* word;
    int32_t stored;
    int32_t shown;
  } cases[] = {{"Cars_no", "M1", 9, 3}, {"Cars_no", "M1", -4, 0}, {"Cars_no1", "M2", 7, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    store().SetInt(c.key, c.stored);
    StartMenu();
    Word("Play");
    const int faults = e.faultCount();
    Word(c.word);
    EXPECT_EQ(e.faultCount(), faults);
    EXPECT_EQ(std::string(c.key) == "Cars_no" ? menu().CarIndex : menu().CarIndex1, c.shown);
    EXPECT_EQ(TakeLog(), Lines{std::to_string(c.shown)});
    EXPECT_TRUE(menu().CarSelection->activeSelf());
    EXPECT_EQ(store().GetInt(c.key), c.stored);
  }
}

}  // namespace
}  // namespace bg::menutest
