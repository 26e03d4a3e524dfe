// The game's own route content, played through the executable: each level
// holds the stops its plan promises, entering its route markers in order wins
// it without a single content fault, the stop scenarios hold their timelines
// on the real stops, and a scene with a broken reference is refused with the
// file and the place named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "e2e_support.h"

using namespace e2e;
using nlohmann::json;

namespace {

const std::filesystem::path kContent = BUSGAME_CONTENT_DIR;

json readJson(const std::filesystem::path& p) { return json::parse(readFile(p)); }

const json& routeScene() {
  static const json scene = readJson(kContent / "scenes" / "sample_scene.json");
  return scene;
}

// The tag an object of a scene file carries: its own, else its prefab root's.
std::string tagOf(const json& node) {
  if (node.contains("tag")) return node["tag"];
  if (node.contains("prefab")) return tagOf(readJson(kContent / node["prefab"].get<std::string>()));
  return "Untagged";
}

// The object at a scene path ("/Levels/Level1/Route"), or nullptr. Only what
// the scene file itself writes is searched (prefab instances' extra children
// included, the insides of prefab files not).
const json* findObject(const std::string& path) {
  const json* list = &routeScene()["objects"];
  const json* found = nullptr;
  std::istringstream steps(path.substr(1));
  for (std::string name; std::getline(steps, name, '/');) {
    found = nullptr;
    for (const json& o : *list)
      if (o.value("name", "") == name) found = &o;
    if (!found) return nullptr;
    static const json none = json::array();
    list = found->contains("children") ? &(*found)["children"] : &none;
  }
  return found;
}

// The first component of a type in the scene file, searched depth first.
const json* findComponent(const json& objects, const std::string& type) {
  for (const json& o : objects) {
    if (o.contains("components"))
      for (const json& c : o["components"])
        if (c.value("type", "") == type) return &c;
    if (o.contains("children"))
      if (const json* c = findComponent(o["children"], type)) return c;
  }
  return nullptr;
}

const json& component(const std::string& type) {
  const json* c = findComponent(routeScene()["objects"], type);
  if (!c) throw std::runtime_error("no " + type + " in the route scene");
  return *c;
}

// The tags of a level's route markers in route order: the children of its
// marker group, as the guidance will show them.
std::vector<std::string> routeTags(int level) {
  const std::string group = component("MyPathManager")["CheckPointManager"][level];
  const json* g = findObject(group);
  if (!g) throw std::runtime_error("no marker group " + group);
  std::vector<std::string> tags;
  for (const json& m : (*g)["children"]) tags.push_back(tagOf(m));
  return tags;
}

// Every tag written anywhere inside an object of the scene file.
void collectTags(const json& o, std::vector<std::string>& out) {
  out.push_back(tagOf(o));
  if (o.contains("children"))
    for (const json& c : o["children"]) collectTags(c, out);
}

struct Plan {
  int level;
  std::vector<std::string> stops;  // the route markers other than "CheckPoint", in order
};

// The content plan the scenario files rely on.
const std::vector<Plan> kPlans = {
    {0, {"Finish"}},         {1, {"Pick", "Drop"}},         {2, {"Pick", "Drop"}},
    {3, {"Pick", "Drop"}},   {4, {"Pick", "Drop"}},         {5, {"Pick", "Drop"}},
    {6, {"Pump"}},           {7, {"Pick", "Pick1", "Drop"}}, {8, {"Pick", "Pick1", "Drop"}},
    {9, {"Pick", "Finish"}},
};

const char* const kSkins[] = {"BusYellow", "BusRed", "BusBlue", "BusGreen"};

// A script that plays a level as its markers come: into each volume in turn,
// through every stop (door button, engine at the pump), to the win.
std::string walkThrough(int level, const std::vector<std::string>& tags) {
  std::ostringstream s;
  s << "at 0.5 expect material @GameManager.BusBody " << kSkins[level % 4] << "\n"
    << "after 0 expect active @GameManager.InstructionPanal\n"
    << "after 0 press /Canvas/InstructionPanal/Skip\n"
    << "after 0 expect active @GameManager.TurnONEng\n"
    << "after 0.2 engine\n"
    << "after 0 expect inactive @GameManager.TurnONEng\n";
  for (size_t k = 0; k < tags.size(); ++k) {
    const std::string& tag = tags[k];
    s << "after 0.2 enter " << tag << "\n";
    if (tag == "CheckPoint") {
      s << "after 0.1 expect value MyPathManager.Count " << k + 1 << "\n";
    } else if (tag == "Pick" || tag == "Pick1") {
      s << "when active @GameManager.DoorOPCL press @GameManager.DoorOPCL\n"
        << "when active @GameManager.BusController expect value MyPathManager.Count " << k + 1 << "\n"
        << "after 0 expect active @GameManager.MainDRVcam\n";
    } else if (tag == "Pump") {
      s << "when active @GameManager.TurnOFEng engine\n";
    }
  }
  s << "when value GameManager.isComp true expect active @GameManager.LevelCompeletePanal\n"
    << "after 0 expect value GameManager.isFail false\n"
    << "after 0 expect store Cash 5000\n";
  // A fresh store opens level 0 only, so only its win unlocks the next.
  if (level == 0)
    s << "after 0 expect store LevelsUnlocked 1\n";
  else
    s << "after 0 expect nostore LevelsUnlocked\n";
  s << "after 1 end\n";
  return s.str();
}

}  // namespace

TEST(ContentLevels, EachLevelHoldsThePlannedStopsInRouteOrder) {
  for (const Plan& p : kPlans) {
    SCOPED_TRACE("level " + std::to_string(p.level));
    const std::vector<std::string> tags = routeTags(p.level);
    std::vector<std::string> stops;
    for (const std::string& t : tags)
      if (t != "CheckPoint") stops.push_back(t);
    EXPECT_EQ(stops, p.stops);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.back(), p.stops.back()) << "the level must end on its last stop";
  }
  // Level 0 speaks every turn prompt.
  std::vector<std::string> level0;
  collectTags(*findObject("/Levels/Level0"), level0);
  for (const char* prompt : {"Left", "Right", "Straight"})
    EXPECT_NE(std::find(level0.begin(), level0.end(), prompt), level0.end()) << prompt;
  // Level 1's stop has exactly three waiting passengers.
  const std::string waiting1 = component("CheckPointManager")["Pessenger"][1];
  ASSERT_NE(findObject(waiting1), nullptr) << waiting1;
  EXPECT_EQ((*findObject(waiting1))["children"].size(), 3u);
  // Level 2's stop carries the gate pair and its volume.
  const json& gates = component("CheckPointManager")["OpenGate"];
  ASSERT_GE(gates.size(), 5u);
  for (int i : {0, 1}) EXPECT_EQ(gates[i].get<std::string>().rfind("/Levels/Level2/Stops/", 0), 0u) << gates[i];
  std::vector<std::string> level2;
  collectTags(*findObject("/Levels/Level2"), level2);
  EXPECT_NE(std::find(level2.begin(), level2.end(), "OPEN"), level2.end());
}

class ContentLevelWalk : public ::testing::TestWithParam<int> {};

TEST_P(ContentLevelWalk, EnteringEveryMarkerInOrderWinsWithoutAFault) {
  const int level = GetParam();
  const Scratch s;
  const auto script = s.write("walk.script", walkThrough(level, routeTags(level)));
  const auto trace = s.path("trace.jsonl");
  const RunResult r = runBusgame({"run", "--mode", "route", "--level", std::to_string(level), "--bus",
                                  std::to_string(level % 4), "--script", script.string(), "--data-dir",
                                  s.path("data").string(), "--trace", trace.string(), "--max-time", "300",
                                  "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("result: completed mode=route level=" + std::to_string(level)), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("warning:"), std::string::npos) << r.err;
  const auto events = traceEvents(readFile(trace));
  for (const auto& f : eventsOf(events, "fault")) ADD_FAILURE() << f.dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, ContentLevelWalk, ::testing::Range(0, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

struct Scenario {
  std::string file;  // in tests/data/e2e_content
  int level;
  int bus;
};

class ContentStopScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ContentStopScenario, ItsExpectationsHold) {
  const Scenario& c = GetParam();
  const Scratch s;
  const auto script = std::filesystem::path(BUSGAME_TEST_DATA) / "e2e_content" / c.file;
  const RunResult r =
      runBusgame({"run", "--mode", "route", "--level", std::to_string(c.level), "--bus", std::to_string(c.bus),
                  "--script", script.string(), "--data-dir", s.path("data").string(), "--max-time", "200",
                  "--quiet"});
  EXPECT_EQ(r.status, 0) << c.file << "\n" << r.err;
  EXPECT_EQ(r.err.find("warning:"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ContentStopScenario,
    ::testing::Values(Scenario{"level1_pickup_dropoff.script", 1, 1}, Scenario{"level7_two_pickups.script", 7, 2},
                      Scenario{"level6_pump.script", 6, 3}, Scenario{"level2_gates.script", 2, 0},
                      Scenario{"level9_finish.script", 9, 0}, Scenario{"level0_prompts.script", 0, 0},
                      Scenario{"level0_panels.script", 0, 0}, Scenario{"level3_hazards.script", 3, 0}),
    [](const auto& info) {
      std::string name = info.param.file.substr(0, info.param.file.find('.'));
      std::erase(name, '_');
      return name;
    });

TEST(ContentErrors, ABrokenReferenceExitsTwoNamingTheFileAndThePlace) {
  // A small route scene whose controller still names the door button by its
  // old path after the button was renamed.
  const Scratch s;
  const auto broken = std::filesystem::path(BUSGAME_TEST_DATA) / "broken_content";
  const RunResult r = runBusgame({"run", "--content", broken.string(), "--mode", "route", "--level", "0",
                                  "--data-dir", s.path("data").string(), "--max-time", "2"});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_NE(r.err.find("scenes/sample_scene.json: /objects/2/components/0/DoorOPCL: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("/Canvas/DoorOPCL"), std::string::npos) << r.err;
  // The rest of that content loads: its loader scene runs.
  const RunResult ok = runBusgame({"run", "--content", broken.string(), "--data-dir", s.path("data").string(),
                                   "--max-time", "1", "--quiet"});
  EXPECT_EQ(ok.status, 0) << ok.err;
}
