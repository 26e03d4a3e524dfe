// The bot driver plays route levels through the built executable: it wins
// every level of the game's route scene with every bus, respecting its
// hazards (it never touches a traffic car, a crate or a rock after the first
// pick-up, where each would show a passenger reaction), the store then holds
// what the wins pay, and on a small scene of its own it meets each situation it
// must handle (corners, a pick-up with the door button, the pump with the
// engine stopped, a rock on the road, traffic crossing, a U-turn into the
// finish, markers too sharp to take at once, a road blocked by hazards,
// where it must wait rather than touch them, and rocks coming down ahead,
// which it must wait for).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e_support.h"

using namespace e2e;

namespace {


std::filesystem::path botContent() { return std::filesystem::path(BUSGAME_TEST_DATA) / "bot" / "content"; }

std::vector<std::string> botArgs(int level, int bus, const std::filesystem::path& dataDir,
                                 const std::string& maxTime = "900") {
  return botLevelArgs("route", level, bus, dataDir, maxTime);
}

// --- the game's route scene

struct LevelAndBus {
  int level;
  int bus;
};

class BotWinsRouteLevel : public ::testing::TestWithParam<LevelAndBus> {};

// Passenger reactions shown in a trace (the game's scene keeps them under
// /Canvas/Reactions, the bot's own under /Reactions): each one is something
// the bus touched.
std::vector<nlohmann::json> reactionsShown(const std::vector<nlohmann::json>& events) {
  std::vector<nlohmann::json> out;
  for (const auto& e : eventsOf(events, "active")) {
    const std::string obj = e["obj"];
    if (e["on"] == true && (obj.rfind("/Reactions/", 0) == 0 || obj.rfind("/Canvas/Reactions/", 0) == 0))
      out.push_back(e);
  }
  return out;
}

TEST_P(BotWinsRouteLevel, InsideTheCountdownTouchingNoHazard) {
  const auto [level, bus] = GetParam();
  const Scratch s;
  auto args = botArgs(level, bus, s.path("data"));
  args.insert(args.end(), {"--trace", s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << describe(r);
  const Summary sum = summaryOf(r, "route");
  EXPECT_EQ(sum.result, "completed") << describe(r);
  EXPECT_EQ(sum.level, level);
  // Completion is final, so a completed level was won before the countdown ran out.
  ::testing::Test::RecordProperty("game_time", std::to_string(sum.gameTime));
  ::testing::Test::RecordProperty("speedup", std::to_string(sum.speedup));
  // Completing a level that was not the highest open one pays, but unlocks nothing.
  const nlohmann::json store = storeOf(s.path("data"));
  EXPECT_EQ(store.value("Cash", 0), 5000) << store.dump();
  EXPECT_EQ(store.value("LevelsUnlocked", 0), level == 0 ? 1 : 0) << store.dump();
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  for (const auto& e : reactionsShown(events)) ADD_FAILURE() << "the bus touched something: " << e.dump();
  for (const auto& e : eventsOf(events, "fault")) ADD_FAILURE() << e.dump();
}

std::vector<LevelAndBus> everyLevelAndBus() {
  std::vector<LevelAndBus> out;
  for (int level = 0; level < 10; ++level)
    for (int bus = 0; bus < 4; ++bus) out.push_back({level, bus});
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllForty, BotWinsRouteLevel, ::testing::ValuesIn(everyLevelAndBus()),
                         [](const ::testing::TestParamInfo<LevelAndBus>& p) {
                           return "Level" + std::to_string(p.param.level) + "Bus" + std::to_string(p.param.bus);
                         });

// The junctions are timed to meet a bus driving the route: the bot told not
// to wait for traffic runs into each level's crossing car, which its reaction
// stops. (The forty runs above show the careful bot never does.)
class CarelessBotMeetsTheCar : public ::testing::TestWithParam<int> {};

TEST_P(CarelessBotMeetsTheCar, AtTheJunction) {
  const int level = GetParam();
  const Scratch s;
  auto args = botArgs(level, 0, s.path("data"), "75");
  args.insert(args.end(), {"--trace", s.path("trace.jsonl").string()});
  setenv("BUSGAME_BOT_CARELESS", "1", 1);
  const RunResult r = runBusgame(args);
  unsetenv("BUSGAME_BOT_CARELESS");
  ASSERT_EQ(r.status, 0) << describe(r);
  const std::string car = "/Levels/Level" + std::to_string(level) + "/Hazards/Traffic0/Car";
  int stops = 0;
  for (const auto& e : eventsOf(traceEvents(readFile(s.path("trace.jsonl"))), "mover"))
    if (e["obj"] == car && e["op"] == "pause") ++stops;
  EXPECT_GE(stops, 1) << "the bus never met the car at the junction";
}

INSTANTIATE_TEST_SUITE_P(JunctionLevels, CarelessBotMeetsTheCar, ::testing::Values(3, 5, 8),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

// Every level is won by the road: a driver that heads straight for the marker
// shown, at full speed and whatever lies between, reaches the end later than
// the bot on the road, or not at all. It is given as long as the bot took.
class ShortcutDriverLoses : public ::testing::TestWithParam<int> {};

TEST_P(ShortcutDriverLoses, ToTheBotOnTheRoad) {
  const int level = GetParam();
  const Scratch s;
  const RunResult bot = runBusgame(botArgs(level, 0, s.path("bot")));
  const Summary road = summaryOf(bot, "route");
  ASSERT_EQ(road.result, "completed") << describe(bot);
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.3f", road.realTime);
  setenv("BUSGAME_BOT_SHORTCUT", "1", 1);
  const RunResult cut = runBusgame(botArgs(level, 0, s.path("shortcut"), limit));
  unsetenv("BUSGAME_BOT_SHORTCUT");
  ASSERT_EQ(cut.status, 0) << describe(cut);
  const Summary straight = summaryOf(cut, "route");
  if (straight.result == "completed") {
    EXPECT_GT(straight.gameTime, road.gameTime) << "the shortcut won in " << straight.gameTime << " s against "
                                                << road.gameTime << " s on the road";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShortcutDriverLoses, ::testing::Range(0, 10),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

TEST(BotRouteProgress, WinningEveryLevelInOrderUnlocksAllAndPaysForEach) {
  const Scratch s;
  for (int level = 0; level < 10; ++level) {
    const RunResult r = runBusgame(botArgs(level, level % 4, s.path("data")));
    ASSERT_EQ(r.status, 0) << "level " << level << "\n" << describe(r);
    ASSERT_EQ(summaryOf(r, "route").result, "completed") << "level " << level << "\n" << describe(r);
    const nlohmann::json store = storeOf(s.path("data"));
    EXPECT_EQ(store.value("LevelsUnlocked", 0), level + 1) << store.dump();
    EXPECT_EQ(store.value("Cash", 0), 5000 * (level + 1)) << store.dump();
  }
  // And the store says so to a script as well.
  const auto script = s.write("check.txt", "at 0 expect store LevelsUnlocked 10\nafter 0 expect store Cash 50000\n");
  const RunResult r = runBusgame({"run", "--mode", "route", "--level", "0", "--data-dir", s.path("data").string(),
                                  "--script", script.string(), "--max-time", "0.1", "--quiet"});
  EXPECT_EQ(r.status, 0) << describe(r);
}

// --- the bot's own small scene

struct Situation {
  int level;
  const char* name;
  const char* result;  // the summary's result word
  const char* maxTime;
};

class BotMeets : public ::testing::TestWithParam<Situation> {};

TEST_P(BotMeets, Situation) {
  const Situation& c = GetParam();
  const Scratch s;
  auto args = botArgs(c.level, 0, s.path("data"), c.maxTime);
  args.insert(args.end(), {"--content", botContent().string(), "--trace", s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << describe(r);
  EXPECT_EQ(summaryOf(r, "route").result, c.result) << describe(r);

  // Never a content fault, the failed panel never shows (no "Damage" object
  // was touched) and no passenger reaction either (no traffic was touched).
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  EXPECT_TRUE(eventsOf(events, "fault").empty());
  for (const auto& e : eventsOf(events, "active"))
    EXPECT_FALSE(e["obj"] == "/Canvas/LevelFailedPanal" && e["on"] == true) << e.dump();
  EXPECT_TRUE(reactionsShown(events).empty());
}

// Level numbers of tests/data/bot/content/scenes/route.json.
INSTANTIATE_TEST_SUITE_P(
    OwnScene, BotMeets,
    ::testing::Values(Situation{0, "RightAngleTurnsToTheFinish", "completed", "120"},
                      Situation{1, "PickUpWithTheDoorButtonThenDropOff", "completed", "200"},
                      Situation{2, "PumpWithTheEngineStopped", "completed", "120"},
                      Situation{3, "RockTrafficAndUTurnIntoTheFinish", "completed", "120"},
                      Situation{4, "RoadBlockedByHazardsWaitsInFront", "none", "40"},
                      Situation{5, "MarkerBehindTurnsRoundForIt", "completed", "150"},
                      Situation{6, "MarkerPassedByGoesRoundAndComesBack", "completed", "150"},
                      Situation{7, "RocksComingDownWaitsThenSteersRound", "completed", "120"}),
    [](const ::testing::TestParamInfo<Situation>& p) { return std::string(p.param.name); });

TEST(BotActsLikeAPlayer, PressesEachButtonItNeedsOnceAndStopsTheEngineAtThePump) {
  const Scratch s;
  auto args = botArgs(2, 1, s.path("data"), "120");
  args.insert(args.end(), {"--content", botContent().string(), "--trace", s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << describe(r);
  ASSERT_EQ(summaryOf(r, "route").result, "completed") << describe(r);
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  auto shown = [&](const std::string& obj) {
    int on = 0;
    for (const auto& e : eventsOf(events, "active"))
      if (e["obj"] == obj && e["on"] == true) ++on;
    return on;
  };
  // Instructions skipped, engine started from its prompt, stopped from the pump's, fuelled.
  EXPECT_EQ(shown("/Canvas/TurnONEng"), 1);
  EXPECT_EQ(shown("/Canvas/TurnOFEng"), 1);
  EXPECT_EQ(shown("/Canvas/FuelPump"), 1);
  int letsGo = 0;
  for (const auto& e : eventsOf(events, "audio"))
    if (e.value("clip", "") == "LetsGo" && e.value("op", "") == "play") ++letsGo;
  EXPECT_EQ(letsGo, 1) << "the engine was started once, through its button";
}

}  // namespace
