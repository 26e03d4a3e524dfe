// The front end through the executable: from the loader through the menu
// into a route level, and back from a won level through "Next" to the route
// level panel with the next level open.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "e2e_support.h"

using namespace e2e;

namespace {

const std::filesystem::path kScripts = std::filesystem::path(BUSGAME_TEST_DATA) / "e2e_content";

struct ScenarioRun {
  RunResult result;
  std::vector<nlohmann::json> events;
};

// Runs a scenario of tests/data/e2e_content from the loader (no --scene or
// --mode), with a progress file written first when `progress` is not empty.
ScenarioRun runFromLoader(const Scratch& s, const std::string& script, const std::string& progress,
                  std::vector<std::string> extra) {
  std::filesystem::create_directories(s.path("data"));
  if (!progress.empty()) std::ofstream(s.path("data") / "progress.json") << progress;
  std::vector<std::string> args = {"run", "--script", (kScripts / script).string(), "--data-dir",
                                   s.path("data").string(), "--trace", s.path("trace.jsonl").string(), "--quiet"};
  args.insert(args.end(), extra.begin(), extra.end());
  ScenarioRun r;
  r.result = runBusgame(args);
  r.events = traceEvents(readFile(s.path("trace.jsonl")));
  return r;
}

std::vector<std::string> sceneNames(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> out;
  for (const auto& e : eventsOf(events, "scene")) out.push_back(e["name"]);
  return out;
}

void expectCleanRun(const ScenarioRun& r) {
  EXPECT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_EQ(r.result.err.find("warning:"), std::string::npos) << r.result.err;
  for (const auto& f : eventsOf(r.events, "fault")) ADD_FAILURE() << f.dump();
}

TEST(E2EMenuFlow, FromTheLoaderThroughTheShowroomIntoARouteLevel) {
  const Scratch s;
  const ScenarioRun r = runFromLoader(s, "menu_to_route_level.script", R"({"Cash": 12000, "LevelsUnlocked": 3})",
                              {"--max-time", "40"});
  expectCleanRun(r);
  EXPECT_EQ(sceneNames(r.events), (std::vector<std::string>{"Loader", "Menu", "SampleScene"}));
  // "Rate" hands the store page to the open-address service as the setting gives it.
  const auto urls = eventsOf(r.events, "url");
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0]["url"], "https://www.example.com/busgame/store");
  // The route scene loads 6 s of real time after the level button, plus the
  // frame in which a requested load takes effect.
  double pressed = -1, loaded = -1;
  for (const auto& e : r.events) {
    if (e["ev"] == "script" && e["action"] == "press /Canvas/LevelPanel/2") pressed = e["rt"];
    if (e["ev"] == "scene" && e["name"] == "SampleScene") loaded = e["rt"];
  }
  ASSERT_GE(pressed, 0);
  EXPECT_NEAR(loaded - pressed, 6.0 + 1.0 / 60, 1e-3);
}

TEST(E2EMenuFlow, ARouteWinLeftWithNextOpensTheRouteLevelPanelWithTheNextLevelOpen) {
  const Scratch s;
  const ScenarioRun r = runFromLoader(s, "route_win_next.script", "", {"--bot", "--max-time", "300"});
  expectCleanRun(r);
  EXPECT_EQ(sceneNames(r.events),
            (std::vector<std::string>{"Loader", "Menu", "SampleScene", "Loader", "Menu", "SampleScene"}));
}

}  // namespace
