// The campaign: `busgame run --bot` without --mode plays the whole game
// through the menu from a fresh install, and the store at the end holds what
// its wins and purchases imply; a campaign cut short resumes where the store
// stands, and one on a finished store only quits; the showroom buys the best
// bus the cash pays for.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"

using namespace e2e;

namespace {

struct Line {
  std::string kind;  // "level" or "bought"
  std::string mode;
  int level = -1;
  int bus = -1;
  std::string name;
  bool completed = false;
  int price = 0;
  int cash = 0;
};

struct Campaign {
  RunResult run;
  std::vector<Line> lines;
  std::string summary;
};

Campaign campaign(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"run", "--bot", "--data-dir", dataDir.string(), "--quiet"};
  args.insert(args.end(), extra.begin(), extra.end());
  Campaign c;
  c.run = runBusgame(args);
  static const std::regex level(
      R"(^level: mode=(\w+) level=(\d+) bus=(\d+) result=(completed|failed) game_time=[\d.]+ cash=(\d+)$)");
  static const std::regex bought(R"(^bought: mode=(\w+) bus=(\d+) name=(\w+) price=(\d+) cash=(\d+)$)");
  for (const std::string& l : lines(c.run.out)) {
    std::smatch m;
    if (std::regex_match(l, m, level))
      c.lines.push_back({"level", m[1], std::stoi(m[2]), std::stoi(m[3]), "", m[4] == "completed", 0, std::stoi(m[5])});
    else if (std::regex_match(l, m, bought))
      c.lines.push_back({"bought", m[1], -1, std::stoi(m[2]), m[3], false, std::stoi(m[4]), std::stoi(m[5])});
    else if (l.rfind("result: ", 0) == 0)
      c.summary = l;
    else
      ADD_FAILURE() << "unexpected line: " << l;
  }
  return c;
}

void writeStore(const std::filesystem::path& dataDir, const nlohmann::json& store) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "progress.json") << store.dump();
}

std::string describe(const Campaign& c) { return describe(c.run); }

// Checks each line's cash against the one before: a purchase takes its price,
// a route win or a challenge level of the kinds that pay a fixed sum pays
// 5000, a coin level or a stunt course twice its coins (even, more than 0), a
// failure nothing. Returns the cash after the last line.
int checkCash(const std::vector<Line>& lines, int cash) {
  for (const Line& l : lines) {
    const int paid = l.cash - cash;
    if (l.kind == "bought") {
      EXPECT_EQ(paid, -l.price) << l.name;
    } else if (!l.completed) {
      EXPECT_EQ(paid, 0) << l.mode << " " << l.level;
    } else if (l.mode == "route" || (l.mode == "challenge" && l.level % 3 != 0)) {
      EXPECT_EQ(paid, 5000) << l.mode << " " << l.level;
    } else {
      EXPECT_GT(paid, 0) << l.mode << " " << l.level;
      EXPECT_EQ(paid % 2, 0) << l.mode << " " << l.level;
    }
    cash = l.cash;
  }
  return cash;
}

// Every level of every mode completed, each once and in order, from `from`.
void expectLevelsInOrder(const std::vector<Line>& lines, const std::string& fromMode, int fromLevel) {
  const std::vector<std::string> modes{"route", "challenge", "stunt"};
  std::vector<std::pair<std::string, int>> want, played;
  bool started = false;
  for (const std::string& m : modes)
    for (int l = 0; l < 10; ++l) {
      started = started || (m == fromMode && l == fromLevel);
      if (started) want.push_back({m, l});
    }
  for (const Line& l : lines)
    if (l.kind == "level") {
      EXPECT_TRUE(l.completed) << l.mode << " " << l.level;
      played.push_back({l.mode, l.level});
    }
  EXPECT_EQ(played, want);
}

const char* kSummary = R"(^result: completed mode=campaign level=-1 game_time=[\d.]+ real_time=[\d.]+ frames=\d+ wall=[\d.]+ speedup=[\d.]+ game_speedup=[\d.]+$)";

}  // namespace

TEST(E2ECampaign, WinsEverythingFromAFreshInstall) {
  const Scratch s;
  const Campaign c = campaign(s.path("data"));
  ASSERT_EQ(c.run.status, 0) << describe(c);
  EXPECT_TRUE(std::regex_match(c.summary, std::regex(kSummary))) << c.summary;
  EXPECT_EQ(lines(c.run.out).back(), c.summary) << "the summary comes last";
  expectLevelsInOrder(c.lines, "route", 0);

  // Route mode starts with no cash, so it drives the free bus; challenge mode
  // then buys the dearest coach the route cash pays for, and stunt mode
  // shares it.
  std::vector<Line> purchases;
  for (const Line& l : c.lines) {
    if (l.kind == "bought") purchases.push_back(l);
    if (l.kind == "level") {
      EXPECT_EQ(l.bus, l.mode == "route" ? 0 : 2) << l.mode << " " << l.level;
    }
  }
  ASSERT_EQ(purchases.size(), 1u);
  EXPECT_EQ(purchases[0].mode, "challenge");
  EXPECT_EQ(purchases[0].name, "Coach2");
  EXPECT_EQ(purchases[0].price, 16000);
  const int cash = checkCash(c.lines, 0);

  const nlohmann::json store = storeOf(s.path("data"));
  for (const char* key : {"LevelsUnlocked", "LevelsUnlocked1", "LevelsUnlocked2"}) EXPECT_EQ(store.value(key, -1), 10) << key;
  EXPECT_EQ(store.value("Cash", -1), cash);
  const std::map<std::string, int> owned{{"Bus0IsUnLock", 1},   {"Bus1IsUnLock", 0},   {"Bus2IsUnLock", 0},
                                         {"Bus3IsUnLock", 0},   {"Coach0IsUnLock", 1}, {"Coach1IsUnLock", 0},
                                         {"Coach2IsUnLock", 1}};
  for (const auto& [key, v] : owned) EXPECT_EQ(store.value(key, -1), v) << key;
  EXPECT_EQ(store.value("Cars_no", -1), 0);
  EXPECT_EQ(store.value("Cars_no1", -1), 2);
  // It left through the quit dialog's "Yes".
  EXPECT_EQ(store.value("StartScroll", -1), 0);
  for (const char* key : {"isNext", "isNext1", "isNext2"}) EXPECT_EQ(store.value(key, -1), 0) << key;
}

TEST(E2ECampaign, ResumesWhereTheStoreStands) {
  const Scratch s;
  // Cut short in challenge mode (the route levels and the menus take about
  // 1250 s of real time).
  const Campaign first = campaign(s.path("data"), {"--max-time", "1600"});
  ASSERT_EQ(first.run.status, 0) << describe(first);
  EXPECT_EQ(first.summary.rfind("result: none mode=campaign ", 0), 0u) << first.summary;
  const nlohmann::json cut = storeOf(s.path("data"));
  const int reached = cut.value("LevelsUnlocked1", -1);
  ASSERT_EQ(cut.value("LevelsUnlocked", -1), 10);
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, 10);
  ASSERT_EQ(cut.value("LevelsUnlocked2", -1), 0);

  // The next launch starts from the main panel again, takes the coach it owns
  // (buying nothing) and goes on with the first challenge level not completed.
  const Campaign second = campaign(s.path("data"));
  ASSERT_EQ(second.run.status, 0) << describe(second);
  EXPECT_TRUE(std::regex_match(second.summary, std::regex(kSummary))) << second.summary;
  expectLevelsInOrder(second.lines, "challenge", reached);
  for (const Line& l : second.lines) {
    EXPECT_EQ(l.kind, "level") << "nothing to buy: the coach is owned";
    EXPECT_EQ(l.bus, 2);
  }
  const int cash = checkCash(second.lines, cut.value("Cash", 0));
  const nlohmann::json done = storeOf(s.path("data"));
  for (const char* key : {"LevelsUnlocked", "LevelsUnlocked1", "LevelsUnlocked2"}) EXPECT_EQ(done.value(key, -1), 10) << key;
  EXPECT_EQ(done.value("Cash", -1), cash);

  // With everything complete, a campaign only walks out through the menu.
  const Campaign third = campaign(s.path("data"));
  ASSERT_EQ(third.run.status, 0) << describe(third);
  EXPECT_TRUE(third.lines.empty()) << describe(third);
  EXPECT_TRUE(std::regex_match(third.summary, std::regex(kSummary))) << third.summary;
  EXPECT_EQ(storeOf(s.path("data")), done);
}

TEST(E2ECampaign, TheShowroomBuysTheBestBusTheCashPays) {
  // Only route level 9 is left to play, with this much cash and these buses owned.
  struct Case {
    int cash;
    std::vector<std::string> owned;
    int bus;             // the bus it plays with
    std::string bought;  // "" for none
  };
  const std::vector<Case> cases{
      {9999, {}, 0, ""},                   // a cent short of bus 1
      {25000, {}, 2, "Bus2"},              // pays bus 1 or 2: the dearer
      {35000, {}, 3, "Bus3"},              // exactly the dearest
      {0, {"Bus3IsUnLock"}, 3, ""},        // owned beats anything it cannot pay
      {20000, {"Bus1IsUnLock"}, 2, "Bus2"},  // an owned bus does not stop a better purchase
  };
  for (const Case& k : cases) {
    const Scratch s;
    nlohmann::json store = {{"LevelsUnlocked", 9}, {"LevelsUnlocked1", 10}, {"LevelsUnlocked2", 10}, {"Cash", k.cash}};
    for (const std::string& key : k.owned) store[key] = 1;
    writeStore(s.path("data"), store);
    const Campaign c = campaign(s.path("data"));
    ASSERT_EQ(c.run.status, 0) << describe(c);
    std::string bought;
    int price = 0;
    for (const Line& l : c.lines)
      if (l.kind == "bought") bought = l.name, price = l.price;
    EXPECT_EQ(bought, k.bought) << "cash " << k.cash;
    ASSERT_FALSE(c.lines.empty());
    const Line& played = c.lines.back();
    EXPECT_EQ(played.kind, "level");
    EXPECT_EQ(played.mode, "route");
    EXPECT_EQ(played.level, 9);
    EXPECT_EQ(played.bus, k.bus) << "cash " << k.cash;
    EXPECT_EQ(played.cash, k.cash - price + 5000);
    EXPECT_EQ(storeOf(s.path("data")).value("Cars_no", -1), k.bus);
  }
}
