// `expect log`: the game's diagnostic lines are matched in the order they were
// written, each line at most once, and a miss says what was written instead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../app/run/game_log.h"

namespace {

struct Step {
  std::vector<std::string> written;  // lines the game writes before the check
  std::string expected;
  bool ok;
  std::string detail;
};

void play(const std::vector<Step>& steps) {
  bg::GameLog log;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + ": expect log \"" + s.expected + "\"");
    for (const std::string& line : s.written) log.add(line);
    std::string detail;
    EXPECT_EQ(log.match(s.expected, detail), s.ok);
    EXPECT_EQ(detail, s.detail);
  }
}

}  // namespace

TEST(RunnerGameLog, LinesAreMatchedInOrderAndEachOnlyOnce) {
  play({
      {{}, "Stop", false, "found no log line since the run started"},
      // Lines written before the check are found; the ones before the match are used up.
      {{"A2", "B2", "C2"}, "B2", true, "found \"B2\""},
      {{}, "A2", false, "found \"C2\""},
      {{}, "C2", true, "found \"C2\""},
      {{}, "C2", false, "found no log line after \"C2\""},
      // Two expectations of the same line need two such lines.
      {{"1", "1"}, "1", true, "found \"1\""},
      {{}, "1", true, "found \"1\""},
      {{}, "1", false, "found no log line after \"1\""},
  });
}

TEST(RunnerGameLog, AMissUsesUpNothingAndShowsTheLastLinesWritten) {
  std::vector<std::string> many;
  for (int i = 0; i < 10; ++i) many.push_back(std::to_string(i));
  play({
      {{"Stop", "4"}, "A1", false, "found \"Stop\", \"4\""},
      {{}, "Stop", true, "found \"Stop\""},  // the miss left it there
      {many, "B2", false,
       "found 11 lines, the last 8 \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\""},
      {{}, "9", true, "found \"9\""},
      // Matching is exact: no trimming, no prefix.
      {{"Stop ", "Sto"}, "Stop", false, "found \"Stop \", \"Sto\""},
  });
}
