// The bot plays the game's challenge levels through the built executable: it
// wins every level with each of the three buses of the second list, without a
// content fault and without ever showing the failed panel (no barrier
// touched, no race lost, no timer run out), and the store then holds what the
// win pays: twice the coins it drove through on a coin level, 5000 on a race
// or passenger level. Played in order, the wins unlock every level. A
// slower driver (the bot at 85 % of its pace) loses the late races but not
// the first, and a driver who heads straight for the next target across
// whatever stands in the way wins no level at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e_support.h"

using namespace e2e;

namespace {


std::vector<std::string> botArgs(int level, int bus, const std::filesystem::path& dataDir) {
  return botLevelArgs("challenge", level, bus, dataDir, "300");
}

bool coinLevel(int level) { return level == 0 || level == 3 || level == 6; }

struct LevelAndBus {
  int level;
  int bus;
};

class BotWinsChallengeLevel : public ::testing::TestWithParam<LevelAndBus> {};

TEST_P(BotWinsChallengeLevel, WithoutAFaultOrAFailure) {
  const auto [level, bus] = GetParam();
  const Scratch s;
  auto args = botArgs(level, bus, s.path("data"));
  args.insert(args.end(), {"--trace", s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << describe(r);
  const Summary sum = summaryOf(r, "challenge");
  EXPECT_EQ(sum.result, "completed") << describe(r);
  EXPECT_EQ(sum.level, level);
  ::testing::Test::RecordProperty("game_time", std::to_string(sum.gameTime));
  ::testing::Test::RecordProperty("speedup", std::to_string(sum.speedup));

  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  EXPECT_TRUE(eventsOf(events, "fault").empty());
  int coins = 0;
  for (const auto& e : eventsOf(events, "active")) {
    EXPECT_FALSE(e["obj"] == "/Canvas/LevelFailedPanal" && e["on"] == true) << e.dump();
    if (e["on"] == false && e["obj"].get<std::string>().find("/Coins/Coin") != std::string::npos) ++coins;
  }

  const nlohmann::json store = storeOf(s.path("data"));
  if (coinLevel(level)) {
    EXPECT_GE(coins, 10) << "coins driven through";
    EXPECT_EQ(store.value("Cash", 0), 10 * coins) << store.dump();
  } else {
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(store.value("Cash", 0), 5000) << store.dump();
  }
  // Only the highest open level unlocks the next one.
  EXPECT_EQ(store.value("LevelsUnlocked1", 0), level == 0 ? 1 : 0) << store.dump();
}

std::vector<LevelAndBus> everyLevelAndBus() {
  std::vector<LevelAndBus> out;
  for (int level = 0; level < 10; ++level)
    for (int bus = 0; bus < 3; ++bus) out.push_back({level, bus});
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllThirty, BotWinsChallengeLevel, ::testing::ValuesIn(everyLevelAndBus()),
                         [](const ::testing::TestParamInfo<LevelAndBus>& p) {
                           return "Level" + std::to_string(p.param.level) + "Bus" + std::to_string(p.param.bus);
                         });

TEST(BotChallengeProgress, WinningEveryLevelInOrderUnlocksAllAndPaysForEach) {
  const Scratch s;
  int cash = 0;
  for (int level = 0; level < 10; ++level) {
    const RunResult r = runBusgame(botArgs(level, level % 3, s.path("data")));
    ASSERT_EQ(r.status, 0) << "level " << level << "\n" << describe(r);
    ASSERT_EQ(summaryOf(r, "challenge").result, "completed") << "level " << level << "\n" << describe(r);
    const nlohmann::json store = storeOf(s.path("data"));
    EXPECT_EQ(store.value("LevelsUnlocked1", 0), level + 1) << store.dump();
    const int paid = store.value("Cash", 0) - cash;
    if (coinLevel(level))
      EXPECT_GE(paid, 100) << "level " << level;
    else
      EXPECT_EQ(paid, 5000) << "level " << level;
    cash = store.value("Cash", 0);
  }
}

// A bot run of one level with a bot setting of the environment, bus 0.
struct SetRun {
  Summary summary;
  std::vector<nlohmann::json> events;
};
SetRun runWithSetting(const char* name, const char* value, int level, const char* maxTime) {
  const Scratch s;
  auto args = botLevelArgs("challenge", level, 0, s.path("data"), maxTime);
  args.insert(args.end(), {"--trace", s.path("trace.jsonl").string()});
  setenv(name, value, 1);
  const RunResult r = runBusgame(args);
  unsetenv(name);
  EXPECT_EQ(r.status, 0) << describe(r);
  SetRun out{summaryOf(r, "challenge"), traceEvents(readFile(s.path("trace.jsonl")))};
  EXPECT_TRUE(eventsOf(out.events, "fault").empty());
  return out;
}

// Game time at which the failed panel showed, or -1.
double failedAt(const std::vector<nlohmann::json>& events) {
  for (const auto& e : eventsOf(events, "active"))
    if (e["obj"] == "/Canvas/LevelFailedPanal" && e["on"] == true) return e["t"].get<double>();
  return -1;
}

struct PacedRace {
  int level;
  const char* result;
};

class PacedDownBot : public ::testing::TestWithParam<PacedRace> {};

// The races get closer: at 85 % of the bot's pace the first race is still
// won, the late ones are lost to the opponent (no barrier touched: the
// failure comes when an opponent can first have finished, over a minute in).
TEST_P(PacedDownBot, LosesOnlyTheLateRaces) {
  const auto [level, result] = GetParam();
  const SetRun run = runWithSetting("BUSGAME_BOT_PACE", "0.85", level, "200");
  EXPECT_EQ(run.summary.result, result);
  if (std::string(result) == "failed") {
    EXPECT_GT(failedAt(run.events), 60);
  }
}

INSTANTIATE_TEST_SUITE_P(Races, PacedDownBot,
                         ::testing::Values(PacedRace{1, "completed"}, PacedRace{7, "failed"}, PacedRace{9, "failed"}),
                         [](const auto& p) { return "Level" + std::to_string(p.param.level); });

class ShortcutDriver : public ::testing::TestWithParam<int> {};

// Heading straight for the next stop or the finish runs into kerbs, walls,
// hedges and barriers: the level is failed, or still not done when the
// opponent or the clock would long have won.
TEST_P(ShortcutDriver, WinsNoLevel) {
  const SetRun run = runWithSetting("BUSGAME_BOT_SHORTCUT", "1", GetParam(), "150");
  EXPECT_NE(run.summary.result, "completed");
  EXPECT_NE(run.summary.result, "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShortcutDriver, ::testing::Range(0, 10),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

}  // namespace
