// When script lines run: `at` on the first frame at or past its real time,
// `after` a delay past the previous line (`after 0`: the same frame), `when`
// on the first frame its condition holds; each line only after the one before.
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace e2e;

namespace {

// The frame of each "script" event, in order.
std::vector<int> scriptFrames(const std::vector<nlohmann::json>& events) {
  std::vector<int> out;
  for (const auto& e : eventsOf(events, "script")) out.push_back(e["f"].get<int>());
  return out;
}

}  // namespace

TEST(E2ETiming, AtAndAfterCountRealTime) {
  const Scratch s;
  const RunResult r = runScript(s,
                                "at 0.5 expect scene SampleScene\n"
                                "after 0 expect scene SampleScene\n"   // same frame
                                "after 0.3 expect scene SampleScene\n"  // 0.8 s
                                "at 0.2 expect scene SampleScene\n"     // already past: at once, after line 3
                                "at 0.05 call GameManager.GameMangerUIFunc Pause\n"
                                "after 0.2 expect timescale 0\n",  // real time runs on at time scale 0
                                {"--mode", "route", "--level", "0", "--fps", "10", "--trace",
                                 s.path("t.jsonl").string()},
                                "1.5");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto events = traceEvents(readFile(s.path("t.jsonl")));
  EXPECT_EQ(scriptFrames(events), (std::vector<int>{5, 5, 8, 8, 8, 10}));
}

TEST(E2ETiming, WhenWaitsAcrossFramesForItsCondition) {
  // The loader scene opens the menu after 7 s of game time; the line waits for it.
  const Scratch s;
  const RunResult r = runScript(s,
                                "when scene Menu expect label /Canvas/Title \"Menu\"\n"
                                "when active /Canvas/Title expect scene #1\n",  // holds at once, same frame
                                {"--fps", "10", "--trace", s.path("t.jsonl").string()}, "8");
  EXPECT_EQ(r.status, 0) << r.err;
  const auto events = traceEvents(readFile(s.path("t.jsonl")));
  const auto scenes = eventsOf(events, "scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["name"], "Menu");
  const int menuFrame = scenes[1]["f"].get<int>();
  EXPECT_GE(menuFrame, 70);
  EXPECT_EQ(scriptFrames(events), (std::vector<int>{menuFrame, menuFrame}));
}

TEST(E2ETiming, WhenIsTestedRightAfterThePreviousLineRan) {
  const Scratch s;
  const RunResult r = runScript(s,
                                "at 0.3 press /Canvas/Pause\n"
                                "when active /Canvas/Paused expect timescale 0\n"
                                "when value GameManager.isComp true expect active /Canvas/Complete\n",
                                {"--mode", "route", "--level", "0", "--fps", "10", "--trace",
                                 s.path("t.jsonl").string()});
  // Line 3 waits in vain: the level is never completed, so its check never runs.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 3: expect active /Canvas/Complete: never ran"), std::string::npos) << r.err;
  EXPECT_EQ(scriptFrames(traceEvents(readFile(s.path("t.jsonl")))), (std::vector<int>{3, 3}));
}
