// The progress keys: the menu's initialisation, the unlock rule, cash and purchase.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/store/progress_store.h"
#include "frontend/menu_manager.h"
#include "progress/progress_keys.h"

namespace bg {
namespace {

// Gives each test a store of its own: the constructor opens the store on a new scratch directory,
// and the destructor closes the store before it deletes that directory.
class ProgressKeys : public ::testing::Test {
 protected:
  ProgressKeys() {
    // mkdtemp swaps the six X characters for a unique suffix inside the buffer it is given, so the
    // string must be writable and dir_ is copied from it only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "busgame-progress-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
    dir_ = pattern;
    openProgressStore(dir_);
  }
  ~ProgressKeys() override {
    closeProgressStore();
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Makes one new object per name on every call, in list order. Order matters because the first
  // bus of each list is the one owned from the start.
  List<Ref<GameObject>> Buses(std::initializer_list<const char*> names) {
    List<Ref<GameObject>> out;
    for (const char* n : names) out.push_back(e.createObject(n).ref());
    return out;
  }
  Store& store() { return progressStore(); }
  // Reopens the store from disk, as the next launch would.
  void Relaunch() { openProgressStore(dir_); }

  Engine e;
  std::filesystem::path dir_;
};

TEST_F(ProgressKeys, FreshInstallHoldsExactlyTheInitialKeys) {
  InitialiseProgressStore(Buses({"Bus1", "Bus2", "Bus3", "Bus4"}), Buses({"Coach1", "Coach2", "Coach3"}));
  const std::map<std::string, int32_t> want = {
      {"LevelsUnlocked", 0}, {"LevelsUnlocked1", 0}, {"LevelsUnlocked2", 0}, {"Cash", 0},
      {"Bus1IsUnLock", 1},   {"Bus2IsUnLock", 0},    {"Bus3IsUnLock", 0},    {"Bus4IsUnLock", 0},
      {"Coach1IsUnLock", 1}, {"Coach2IsUnLock", 0},  {"Coach3IsUnLock", 0},
  };
  // Comparing the whole map fails on an extra key as well as on a missing or wrong one.
  EXPECT_EQ(store().Entries(), want);
}

TEST_F(ProgressKeys, InitialisationKeepsProgressAndReownsTheFirstBuses) {
  store().SetInt("LevelsUnlocked", 4);
  store().SetInt("Cash", 777);
  store().SetInt("Bus1IsUnLock", 0);  // reset by hand
  store().SetInt("Bus3IsUnLock", 1);  // bought
  Relaunch();
  // "Bus2" stands in both lists but leads neither, so its key stays 0, while "Bus1" goes from 0
  // back to 1.
  InitialiseProgressStore(Buses({"Bus1", "Bus2", "Bus3"}), Buses({"Coach1", "Bus2"}));
  EXPECT_EQ(store().GetInt("LevelsUnlocked"), 4);
  EXPECT_EQ(store().GetInt("Cash"), 777);
  EXPECT_EQ(store().GetInt("Bus1IsUnLock"), 1);
  EXPECT_EQ(store().GetInt("Bus2IsUnLock"), 0);  // one key for two buses of one name
  EXPECT_EQ(store().GetInt("Bus3IsUnLock"), 1);
  EXPECT_FALSE(store().HasKey("Cars_no"));
  EXPECT_FALSE(store().HasKey("isNext"));
}

// Only finishing the highest open level raises the count: 2 with level 2 gives 3. A lower level (3
// with 1) and a higher one (1 with 4) both leave it alone, so the rule tests for equality and does
// not take a maximum.
TEST_F(ProgressKeys, UnlockRule) {
  struct Case {
    int unlocked, level, after;
    bool raised;
  };
  for (const Case& c : {Case{2, 2, 3, true}, Case{3, 1, 3, false}, Case{0, 0, 1, true}, Case{9, 9, 10, true},
                        Case{1, 4, 1, false}}) {
    SCOPED_TRACE(std::to_string(c.unlocked) + " / " + std::to_string(c.level));
    store().SetInt("LevelsUnlocked1", c.unlocked);
    EXPECT_EQ(ApplyUnlockRule("LevelsUnlocked1", c.level), c.raised);
    EXPECT_EQ(store().GetInt("LevelsUnlocked1"), c.after);
  }
  // A missing key reads 0, so level 0 opens level 1.
  EXPECT_TRUE(ApplyUnlockRule("LevelsUnlocked2", 0));
  EXPECT_EQ(store().GetInt("LevelsUnlocked2"), 1);
}

TEST_F(ProgressKeys, CashAndPurchase) {
  AddCash(5000);
  AddCash(5000);
  EXPECT_EQ(store().GetInt("Cash"), 10000);
  EXPECT_FALSE(BuyBus("Bus2", 10001));
  // HasKey is asked because a missing key also reads 0; GetInt could not show that the refused
  // purchase wrote nothing.
  EXPECT_FALSE(store().HasKey("Bus2IsUnLock"));
  EXPECT_TRUE(BuyBus("Bus2", 10000));  // exactly enough
  EXPECT_EQ(store().GetInt("Bus2IsUnLock"), 1);
  EXPECT_EQ(store().GetInt("Cash"), 0);
  EXPECT_FALSE(store().Dirty());  // a purchase is saved at once
  Relaunch();
  EXPECT_EQ(store().GetInt("Bus2IsUnLock"), 1);
}

// The amount has 64 bits, so 5 + INT64_MAX would overflow even a 64-bit sum, and a plain widened
// addition is not enough. Opposite signs need no clamping: INT32_MAX + INT32_MIN is -1.
TEST(SaturatingAdd, HoldsAtTheEndsOf32Bits) {
  struct Case {
    int32_t value;
    int64_t amount;
    int32_t sum;
  };
  const Case cases[] = {{5000, 5000, 10000},
                        {2147483000, 5000, INT32_MAX},
                        {INT32_MAX, 1, INT32_MAX},
                        {INT32_MAX - 1, 1, INT32_MAX},
                        {-100, 50, -50},
                        {INT32_MIN, -1, INT32_MIN},
                        {INT32_MAX, INT32_MIN, -1},
                        {0, int64_t{2} * INT32_MAX, INT32_MAX},  // twice a huge coin count
                        {5, INT64_MAX, INT32_MAX},
                        {5, INT64_MIN, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(SaturatingAdd(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
}

TEST_F(ProgressKeys, CashSaturatesAtTheTopForRewardsAndPurchases) {
  // Starts 10 below the top, so the first reward already passes it and the second starts at the
  // limit itself.
  store().SetInt("Cash", INT32_MAX - 10);
  AddCash(5000);
  EXPECT_EQ(store().GetInt("Cash"), INT32_MAX);
  AddCash(5000);
  EXPECT_EQ(store().GetInt("Cash"), INT32_MAX);
  // A price written below 0 pays out, and saturates like a reward.
  EXPECT_TRUE(BuyBus("Bus9", -20));
  EXPECT_EQ(store().GetInt("Cash"), INT32_MAX);
}

TEST_F(ProgressKeys, SelectionValuesAreStaticsOfTheMenu) {
  MenuManager::Level_num1 = 3;
  GameObject& menu = e.createObject("Menu");
  menu.addComponent<MenuManager>();
  e.frame(1.0 / 60);
  e.Destroy(menu);
  e.frame(1.0 / 60);
  EXPECT_EQ(MenuManager::Level_num1, 3);  // they outlive the menu
  // The static belongs to the process and the fixture does not reset it, so the test puts it back
  // for those that follow.
  MenuManager::Level_num1 = 0;
}

}  // namespace
}  // namespace bg
