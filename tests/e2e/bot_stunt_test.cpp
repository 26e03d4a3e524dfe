// The stunt bot finishes every course of the game's stunt scene with each of
// the three buses, through the built executable, with no content fault and
// no continue; and the committed stunt scene keeps the content plan that
// scenario files rely on (coins spaced, roller counts, firework groups,
// overlays, the failed panel's offers).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e_support.h"

using namespace e2e;
using nlohmann::json;

namespace {

const std::filesystem::path kContent = BUSGAME_CONTENT_DIR;

const json& stuntScene() {
  static const json scene = json::parse(readFile(kContent / "scenes" / "sample_scene2.json"));
  return scene;
}

const json* childNamed(const json& o, const std::string& name) {
  if (!o.contains("children")) return nullptr;
  for (const json& c : o["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

const json* rootNamed(const std::string& name) {
  for (const json& o : stuntScene()["objects"])
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

// Every object under `o` (itself included), with its world position (the
// course containers sit at the identity transform, and volumes are not
// nested in moved parents).
void visit(const json& o, const std::function<void(const json&)>& f) {
  f(o);
  if (o.contains("children"))
    for (const json& c : o["children"]) visit(c, f);
}

struct Volume {
  std::string tag;
  double p[3];
  double half[3];
};

std::vector<Volume> volumesOf(const json& course) {
  std::vector<Volume> out;
  visit(course, [&](const json& o) {
    if (!o.contains("components") || !o.contains("tag")) return;
    for (const json& c : o["components"])
      if (c.value("type", "") == "Collider" && c.value("isTrigger", false)) {
        Volume v{o["tag"], {}, {}};
        for (int k = 0; k < 3; ++k) {
          v.p[k] = o["position"][k];
          v.half[k] = c["size"][k].get<double>() / 2;
        }
        out.push_back(v);
      }
  });
  return out;
}

double gap(const Volume& coin, const Volume& other) {
  double s = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = std::max(std::fabs(coin.p[k] - other.p[k]) - other.half[k], 0.0);
    s += d * d;
  }
  return std::sqrt(s);
}

TEST(StuntContent, EachCourseKeepsThePlan) {
  const json* levels = rootNamed("Levels");
  ASSERT_NE(levels, nullptr);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("course " + std::to_string(i));
    const json* course = childNamed(*levels, "Course" + std::to_string(i));
    ASSERT_NE(course, nullptr);
    const auto volumes = volumesOf(*course);
    std::vector<Volume> coins;
    std::map<std::string, int> tags;
    for (const Volume& v : volumes) {
      ++tags[v.tag];
      if (v.tag == "Coin") coins.push_back(v);
    }
    EXPECT_GE(coins.size(), 12u);
    for (const char* tag : {"Pick", "Drop", "Speed", "CheckPoint", "CLOSE", "Finish"}) EXPECT_GE(tags[tag], 1) << tag;
    EXPECT_EQ(tags["Pick"], tags["Drop"]);
    EXPECT_EQ(tags["Go"] > 0, i == 2 || i == 5 || i == 8);
    for (size_t a = 0; a < coins.size(); ++a) {
      for (size_t b = a + 1; b < coins.size(); ++b) {
        const double d = std::hypot(coins[a].p[0] - coins[b].p[0], coins[a].p[2] - coins[b].p[2]);
        EXPECT_GE(d, 15) << "coins " << a << " and " << b;
      }
      for (const Volume& v : volumes)
        if (v.tag != "Coin") {
          EXPECT_GE(gap(coins[a], v), 15) << "coin " << a << " and a " << v.tag << " volume";
        }
    }
    // Checkpoints carry their flag first; arrows lead the way in driving order.
    visit(*course, [&](const json& o) {
      if (o.value("tag", "") == "CheckPoint") {
        EXPECT_TRUE(o.contains("children") && !o["children"].empty());
      }
    });
    const json* arrows = childNamed(*course, "GuideArrows");
    ASSERT_NE(arrows, nullptr);
    double lastZ = -1e9;
    for (const json& a : (*arrows)["children"]) {
      EXPECT_EQ(a.value("tag", ""), "GuideArrow");
      EXPECT_GT(a["position"][2].get<double>(), lastZ);
      lastZ = a["position"][2];
    }
    const json* fireworks = childNamed(*course, "FireWork1");
    ASSERT_NE(fireworks, nullptr);
    EXPECT_LE((*fireworks)["children"].size(), 10u);
    EXPECT_NE(childNamed(*course, "StartingPoint"), nullptr);
  }
}

TEST(StuntContent, RollersOverlaysAndPanels) {
  const json* bus = rootNamed("Bus");
  ASSERT_NE(bus, nullptr);
  const json* handler = nullptr;
  for (const json& c : (*bus)["components"])
    if (c["type"] == "CheckPointManager2") handler = &c;
  ASSERT_NE(handler, nullptr);
  EXPECT_GE((*handler)["Objects"].size(), 4u);
  for (int course : {2, 5, 8}) {
    int n = 0;
    for (const json& r : (*handler)["rollers"])
      if (r.get<std::string>().rfind("/Levels/Course" + std::to_string(course) + "/", 0) == 0) ++n;
    EXPECT_GE(n, 5) << "course " << course;
  }
  const json* canvas = rootNamed("Canvas");
  ASSERT_NE(canvas, nullptr);
  const json* failed = childNamed(*canvas, "LevelFailedPanal");
  ASSERT_NE(failed, nullptr);
  std::vector<std::string> offers;
  for (const json& b : (*failed)["children"])
    for (const json& c : b["components"])
      if (c["type"] == "Button") offers.push_back(c["onClick"]["function"].get<std::string>() + " " +
                                                   c["onClick"].value("arg", ""));
  EXPECT_EQ(offers, (std::vector<std::string>{"Coinsss ", "VideoRD ", "GameMangerUIFunc Menu"}));
  EXPECT_NE(childNamed(*canvas, "NoCashPanal"), nullptr);
}

// --- the bot on every course with every bus

struct CourseAndBus {
  int course;
  int bus;
};

class BotFinishesStuntCourse : public ::testing::TestWithParam<CourseAndBus> {};

TEST_P(BotFinishesStuntCourse, WithoutAContinue) {
  const auto [course, bus] = GetParam();
  const Scratch s;
  auto args = botLevelArgs("stunt", course, bus, s.path("data"), "400");
  args.insert(args.end(), {"--trace", s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Summary sum = summaryOf(r, "stunt");
  EXPECT_EQ(sum.result, "completed") << r.out << r.err;
  ::testing::Test::RecordProperty("real_time", std::to_string(sum.realTime));
  ::testing::Test::RecordProperty("speedup", std::to_string(sum.speedup));
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  EXPECT_TRUE(eventsOf(events, "fault").empty());
  int failedShown = 0;
  for (const auto& e : eventsOf(events, "active"))
    if (e["obj"] == "/Canvas/LevelFailedPanal" && e["on"] == true) ++failedShown;
  // Every failure the bot met needed a continue; the aim is none.
  EXPECT_EQ(failedShown, 0);
  ::testing::Test::RecordProperty("continues", std::to_string(failedShown));
}

std::vector<CourseAndBus> everyCourseAndBus() {
  std::vector<CourseAndBus> out;
  for (int course = 0; course < 10; ++course)
    for (int bus = 0; bus < 3; ++bus) out.push_back({course, bus});
  return out;
}

INSTANTIATE_TEST_SUITE_P(AllThirty, BotFinishesStuntCourse, ::testing::ValuesIn(everyCourseAndBus()),
                         [](const ::testing::TestParamInfo<CourseAndBus>& p) {
                           return "Course" + std::to_string(p.param.course) + "Bus" + std::to_string(p.param.bus);
                         });

}  // namespace

namespace {

// --- scenario scripts on the stunt content

struct StuntScenario {
  const char* file;
  int course;
};

class StuntContentScenario : public ::testing::TestWithParam<StuntScenario> {};

TEST_P(StuntContentScenario, ItsExpectationsHold) {
  const StuntScenario& c = GetParam();
  const Scratch s;
  const auto script = std::filesystem::path(BUSGAME_TEST_DATA) / "e2e_content" / c.file;
  const RunResult r = runBusgame({"run", "--mode", "stunt", "--level", std::to_string(c.course), "--script",
                                  script.string(), "--data-dir", s.path("data").string(), "--max-time", "30",
                                  "--seed", "7", "--quiet"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(Stunt, StuntContentScenario,
                         ::testing::Values(StuntScenario{"stunt0_countdown.script", 0},
                                           StuntScenario{"stunt5_countdown_paused.script", 5},
                                           StuntScenario{"stunt1_slow_motion.script", 1},
                                           StuntScenario{"stunt0_finish.script", 0},
                                           StuntScenario{"stunt0_engine_in_countdown.script", 0}),
                         [](const ::testing::TestParamInfo<StuntScenario>& p) {
                           std::string n = p.param.file;
                           n = n.substr(0, n.find('.'));
                           std::erase(n, '_');
                           return n;
                         });

}  // namespace

namespace {

// A fall the bot did not cause (the script drops the bus into the abyss):
// with fewer than 50 coins it takes the free continue and still finishes,
// and the finish after a continue unlocks the next course.
TEST(BotStuntContinue, AfterAFallTakesTheFreeContinueAndFinishes) {
  const Scratch s;
  const auto script = s.write("fall.script", "at 12 enter CLOSE\n");
  const RunResult r = runBusgame({"run", "--bot", "--mode", "stunt", "--level", "0", "--script", script.string(),
                                  "--data-dir", s.path("data").string(), "--max-time", "300", "--seed", "7", "--quiet",
                                  "--trace", s.path("trace.jsonl").string()});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(summaryOf(r, "stunt").result, "completed") << r.out;
  std::vector<bool> failedPanel;
  for (const auto& e : eventsOf(traceEvents(readFile(s.path("trace.jsonl"))), "active"))
    if (e["obj"] == "/Canvas/LevelFailedPanal") failedPanel.push_back(e["on"]);
  EXPECT_EQ(failedPanel, (std::vector<bool>{true, false}));
  const json store = storeOf(s.path("data"));
  EXPECT_EQ(store.value("LevelsUnlocked2", 0), 1) << store.dump();
}

}  // namespace
