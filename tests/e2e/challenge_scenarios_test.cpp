// Scenario scripts on the game's challenge content: the coin countdown and
// its standing fast through "Pause", the level timer running out, the
// pick-up and drop-off timelines of a passenger level, a race lost to an
// opponent left alone, and "Damage" contacts that lose a race and a
// passenger level. Each script holds its own expectations; the run must
// pass them all without a content fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e_support.h"

using namespace e2e;

namespace {

struct Scenario {
  const char* file;
  int level;
};

class ChallengeScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ChallengeScenario, HoldsItsExpectations) {
  const Scenario& c = GetParam();
  const Scratch s;
  const auto script = std::filesystem::path(BUSGAME_TEST_DATA) / "challenge_content" / c.file;
  const RunResult r = runBusgame({"run", "--mode", "challenge", "--level", std::to_string(c.level), "--script",
                                  script.string(), "--data-dir", s.path("data").string(), "--max-time", "200",
                                  "--trace", s.path("trace.jsonl").string(), "--quiet"});
  EXPECT_EQ(r.status, 0) << r.out << "\n" << r.err;
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  EXPECT_TRUE(eventsOf(events, "fault").empty());
  // The script ran to its last line.
  const auto lines = eventsOf(events, "script");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["action"], "end");
}

INSTANTIATE_TEST_SUITE_P(Content, ChallengeScenario,
                         ::testing::Values(Scenario{"level0_countdown.script", 0},
                                           Scenario{"level3_pause_in_countdown.script", 3},
                                           Scenario{"level6_timer_runs_out.script", 6},
                                           Scenario{"level2_stop_timeline.script", 2},
                                           Scenario{"level1_race_lost.script", 1},
                                           Scenario{"level7_lorry_in_lane.script", 7},
                                           Scenario{"level5_damage_after_pickup.script", 5}),
                         [](const ::testing::TestParamInfo<Scenario>& p) {
                           std::string n = p.param.file;
                           n = n.substr(0, n.find('.'));
                           n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                           return n;
                         });

}  // namespace
