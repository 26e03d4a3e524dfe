// The game's own route content, played through the executable: each level
// holds the stops its plan promises, entering its route markers in order wins
// it without a single content fault, the stop scenarios hold their timelines
// on the real stops, and a scene with a broken reference is refused with the
// file and the place named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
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

// The hazards each level holds: junctions (a traffic car on a loop across the
// route), rock traps, and crates.
struct HazardPlan {
  int level;
  int junctions, rockTraps, crates;
};
const std::vector<HazardPlan> kHazards = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 0, 6}, {4, 0, 1, 0},
    {5, 1, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 6}, {8, 1, 0, 0}, {9, 0, 1, 0},
};

// A point of the scene file in the frame of an object given by its position
// and yaw (degrees): x to its right, z ahead.
struct Local {
  double x, z;
};
Local inFrameOf(const json& origin, const json& point) {
  const double yaw = origin.value("rotation", json::array({0, 0, 0}))[1].get<double>() * M_PI / 180;
  const double dx = point[0].get<double>() - origin["position"][0].get<double>();
  const double dz = point[2].get<double>() - origin["position"][2].get<double>();
  return {dx * std::cos(yaw) - dz * std::sin(yaw), dx * std::sin(yaw) + dz * std::cos(yaw)};
}

const json* childNamed(const json& o, const std::string& name) {
  if (o.contains("children"))
    for (const json& c : o["children"])
      if (c.value("name", "") == name) return &c;
  return nullptr;
}

TEST(ContentLevels, EachLevelHoldsThePlannedHazards) {
  const json prefabTrap = readJson(kContent / "prefabs" / "rock_trap.json");
  for (const HazardPlan& p : kHazards) {
    SCOPED_TRACE("level " + std::to_string(p.level));
    const std::string root = "/Levels/Level" + std::to_string(p.level);
    const json* hazards = findObject(root + "/Hazards");
    ASSERT_NE(hazards, nullptr);
    int junctions = 0, traps = 0, crates = 0;
    for (const json& h : (*hazards)["children"]) {
      const std::string prefab = h.value("prefab", "");
      if (prefab == "prefabs/crate.json") {
        ++crates;
        EXPECT_EQ(tagOf(h), "PesMode1");
      } else if (prefab == "prefabs/rock_trap.json") {
        ++traps;
      } else if (const json* car = childNamed(h, "Car")) {
        ++junctions;
        // The car's loop runs out well to both sides of the route and passes
        // through the junction in both directions.
        const json* centre = childNamed(h, "Junction");
        ASSERT_NE(centre, nullptr) << h.dump();
        EXPECT_EQ(tagOf(*centre), "Junction");
        const json& waypoints = car->at("overrides").at(":PathMover.waypoints");
        double leftmost = 0, rightmost = 0, nearLane = 1e9, farLane = -1e9;
        for (const json& w : waypoints) {
          const json* point = findObject(w.get<std::string>());
          ASSERT_NE(point, nullptr) << w;
          const Local l = inFrameOf(*centre, (*point)["position"]);
          leftmost = std::min(leftmost, l.x);
          rightmost = std::max(rightmost, l.x);
          if (std::fabs(l.x) < 12) {
            nearLane = std::min(nearLane, l.z);
            farLane = std::max(farLane, l.z);
          }
        }
        EXPECT_LT(leftmost, -20);
        EXPECT_GT(rightmost, 20);
        EXPECT_LT(nearLane, -1.5);
        EXPECT_GT(farLane, 1.5);
        EXPECT_LT(farLane - nearLane, 10) << "both lanes cross inside the junction";
      }
    }
    EXPECT_EQ(junctions, p.junctions);
    EXPECT_EQ(traps, p.rockTraps);
    EXPECT_EQ(crates, p.crates);
  }
  // A trap's rocks are the loose "PesMode1" bodies its volume lets go of,
  // held above the road until then.
  const json* trigger = nullptr;
  for (const json& c : prefabTrap["children"])
    if (c.value("name", "") == "Trigger") trigger = &c;
  ASSERT_NE(trigger, nullptr);
  const json* rocksList = nullptr;
  for (const json& c : (*trigger)["components"])
    if (c.value("type", "") == "RockFalling") rocksList = &c["Rocks"];
  ASSERT_NE(rocksList, nullptr);
  const json* rocks = childNamed(prefabTrap, "Rocks");
  ASSERT_NE(rocks, nullptr);
  ASSERT_EQ((*rocksList).size(), (*rocks)["children"].size());
  for (const json& r : (*rocks)["children"]) {
    SCOPED_TRACE(r.value("name", ""));
    EXPECT_EQ(r.value("tag", ""), "PesMode1");
    EXPECT_NE(std::find((*rocksList).begin(), (*rocksList).end(), "./Rocks/" + r["name"].get<std::string>()),
              (*rocksList).end());
    EXPECT_GT(r["position"][1].get<double>(), 6) << "hangs above the bus";
    EXPECT_LT(std::fabs(r["position"][0].get<double>()), 2.5) << "comes down into the bus's lane";
    EXPECT_GT(r["position"][2].get<double>(), 25) << "far enough past the volume to stop";
    bool kinematic = false;
    for (const json& c : r["components"])
      if (c.value("type", "") == "Rigidbody") kinematic = c.value("isKinematic", false);
    EXPECT_TRUE(kinematic);
  }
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
                      Scenario{"level0_panels.script", 0, 0}, Scenario{"level3_hazards.script", 3, 0},
                      Scenario{"level4_rocks.script", 4, 1}, Scenario{"level3_junction.script", 3, 2},
                      Scenario{"level3_crates.script", 3, 3}),
    [](const auto& info) {
      std::string name = info.param.file.substr(0, info.param.file.find('.'));
      std::erase(name, '_');
      return name;
    });

// The pause panel of every mode restarts its level: the scene loads again by
// its name, and the game runs again (the new scene sets the time scale).
struct PausedMode {
  const char* mode;
  const char* scene;
  bool instructions;  // the level opens with an instruction panel
};

class PauseRestart : public ::testing::TestWithParam<PausedMode> {};

TEST_P(PauseRestart, LoadsTheLevelAgainRunning) {
  const PausedMode& c = GetParam();
  const Scratch s;
  std::string script = "at 0.5 expect scene " + std::string(c.scene) + "\n";
  if (c.instructions) script += "after 0 press /Canvas/InstructionPanal/Skip\n";
  script +=
      "after 0.5 press /Canvas/Pause\n"
      "after 0 expect timescale 0\n"
      "after 0 expect active /Canvas/LevelPausedPanal\n"
      "after 0.2 press /Canvas/LevelPausedPanal/Restart\n"
      "after 0.1 expect timescale 1\n"
      "after 0 expect inactive /Canvas/LevelPausedPanal\n";
  if (c.instructions) script += "after 0 expect active /Canvas/InstructionPanal\n";
  const auto file = s.write("restart.script", script);
  const auto trace = s.path("trace.jsonl");
  const RunResult r = runBusgame({"run", "--mode", c.mode, "--level", "1", "--script", file.string(), "--data-dir",
                                  s.path("data").string(), "--trace", trace.string(), "--max-time", "3", "--quiet"});
  EXPECT_EQ(r.status, 0) << describe(r);
  std::vector<std::string> scenes;
  for (const auto& e : eventsOf(traceEvents(readFile(trace)), "scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{c.scene, c.scene}));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, PauseRestart,
                         ::testing::Values(PausedMode{"route", "SampleScene", true},
                                           PausedMode{"challenge", "SampleScene1", true},
                                           PausedMode{"stunt", "SampleScene2", false}),
                         [](const auto& info) { return std::string(info.param.mode); });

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
