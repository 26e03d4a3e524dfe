// The stunt bot finishes every course of the game's stunt scene with each of
// the three buses, through the built executable, with no content fault, no
// continue and slow motion kept to a fifth of the run; with a fall forced
// after every checkpoint it continues and still finishes; a bus too slow for
// a jump falls short of it; a driver holding full throttle with the wheel
// straight fails every course from the third on; a bus that keeps its foot
// down over the finish comes to a stop on the run-off. The committed stunt scene keeps the content plan that scenario
// files rely on (coins spaced, roller counts and order, firework groups,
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

// The real time an object's own active flag was first set to `on` in the
// trace, or -1 when it never was.
double firstSwitch(const std::vector<json>& events, const std::string& obj, bool on) {
  for (const auto& e : eventsOf(events, "active"))
    if (e["obj"] == obj && e["on"] == on) return e["rt"];
  return -1;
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
    // Every slow motion has its end; checkpoints end slow motion too.
    EXPECT_GE(tags["Drop"], tags["Pick"]);
    EXPECT_EQ(tags["Go"] > 0, i == 2 || i == 5 || i == 8 || i == 9);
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
  // One list serves every course: a course's rollers take turns with the
  // other courses' (which lie idle), so its first goes within the first few
  // entries, and the rest follow in its own order, never bunched at the end.
  const std::vector<int> rollerCourses{2, 5, 8, 9};
  const json& list = (*handler)["rollers"];
  for (int course : rollerCourses) {
    const std::string prefix = "/Levels/Course" + std::to_string(course) + "/";
    std::vector<size_t> at;
    for (size_t k = 0; k < list.size(); ++k)
      if (list[k].get<std::string>().rfind(prefix, 0) == 0) at.push_back(k);
    ASSERT_GE(at.size(), 5u) << "course " << course;
    EXPECT_LT(at.front(), rollerCourses.size()) << "course " << course;
    for (size_t k = 1; k < at.size(); ++k) EXPECT_LE(at[k] - at[k - 1], rollerCourses.size()) << "course " << course;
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
  const double completeAt = firstSwitch(events, "/Canvas/LevelCompeletePanal", true);
  // Every failure the bot met needed a continue; the aim is none.
  EXPECT_EQ(failedShown, 0);
  ::testing::Test::RecordProperty("continues", std::to_string(failedShown));
  // Slow motion (time scale 0.2) up to the complete panel: a fifth of the run at most.
  ASSERT_GT(completeAt, 0);
  double slow = 0, since = -1;
  for (const auto& e : eventsOf(events, "timescale")) {
    const double at = std::min(e["rt"].get<double>(), completeAt);
    if (since >= 0) slow += at - since;
    since = std::fabs(e["v"].get<double>() - 0.2) < 1e-3 ? at : -1;
  }
  if (since >= 0) slow += completeAt - since;
  EXPECT_LE(slow, 0.2 * completeAt) << "slow motion " << slow << " s of " << completeAt << " s";
  ::testing::Test::RecordProperty("slow_share", std::to_string(slow / completeAt));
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
                                           StuntScenario{"stunt0_finish.script", 0}),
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

namespace {

const json& courseObject(int course) {
  const json* levels = rootNamed("Levels");
  const json* c = levels ? childNamed(*levels, "Course" + std::to_string(course)) : nullptr;
  if (!c) throw std::runtime_error("no course " + std::to_string(course) + " in the stunt scene");
  return *c;
}

const json& objectOf(const json& course, const std::string& name) {
  const json* found = nullptr;
  visit(course, [&](const json& o) {
    if (!found && o.value("name", "") == name) found = &o;
  });
  if (!found) throw std::runtime_error("no object " + name + " in the course");
  return *found;
}

int shownCount(const std::vector<json>& events, const std::string& panel) {
  int n = 0;
  for (const auto& e : eventsOf(events, "active"))
    if (e["obj"] == panel && e["on"] == true) ++n;
  return n;
}

// A fall the bot did not cause, right after each checkpoint (the script drops
// the bus into a fail volume as each checkpoint's flag goes): the bot
// continues from the checkpoint, picks up the arrows from there, and finishes.
class BotStuntForcedFalls : public ::testing::TestWithParam<int> {};

TEST_P(BotStuntForcedFalls, ContinuesAfterEachCheckpointAndFinishes) {
  const int course = GetParam();
  std::string script;
  int checkpoints = 0;
  visit(courseObject(course), [&](const json& o) {
    if (o.value("tag", "") != "CheckPoint") return;
    script += "when inactive /Levels/Course" + std::to_string(course) + "/Volumes/" + o["name"].get<std::string>() +
              "/Flag enter CLOSE\n";
    ++checkpoints;
  });
  ASSERT_GT(checkpoints, 0);
  const Scratch s;
  auto args = botLevelArgs("stunt", course, 0, s.path("data"), "500");
  args.insert(args.end(), {"--script", s.write("falls.script", script).string(), "--trace",
                           s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(summaryOf(r, "stunt").result, "completed") << r.out << r.err;
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  EXPECT_EQ(shownCount(events, "/Canvas/LevelFailedPanal"), checkpoints);
  EXPECT_TRUE(eventsOf(events, "fault").empty());
}

INSTANTIATE_TEST_SUITE_P(EveryCourse, BotStuntForcedFalls, ::testing::Range(0, 10),
                         [](const ::testing::TestParamInfo<int>& p) { return "Course" + std::to_string(p.param); });

// A fall in slow motion before the first checkpoint, with too few coins for
// the paid continue: the free continue keeps slow motion, and the bus puts
// it behind it within its first metres off the start marker.
TEST(BotStuntSlowMotionFall, GoesOnAtNormalSpeedOffTheStart) {
  const Scratch s;
  auto args = botLevelArgs("stunt", 0, 0, s.path("data"), "300");
  args.insert(args.end(), {"--script", s.write("fall.script", "when active @GameManager2.SlowMoBuscam enter CLOSE\n").string(),
                           "--trace", s.path("trace.jsonl").string()});
  const RunResult r = runBusgame(args);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(summaryOf(r, "stunt").result, "completed") << r.out;
  const auto events = traceEvents(readFile(s.path("trace.jsonl")));
  const double continuedAt = firstSwitch(events, "/Canvas/LevelFailedPanal", false);
  ASSERT_GT(continuedAt, 0);
  double normalAt = -1;
  for (const auto& e : eventsOf(events, "timescale"))
    if (normalAt < 0 && e["rt"].get<double>() >= continuedAt && e["v"].get<double>() == 1.0) normalAt = e["rt"];
  ASSERT_GT(normalAt, 0);
  EXPECT_LT(normalAt - continuedAt, 6.0) << "seconds of slow motion after the continue";
}

// The first jump's speed window from below, in the game: at half throttle
// the bus comes to the ramp at about 11 m/s and falls short into the gap
// before the checkpoint; at full throttle it clears the gap and reaches it.
TEST(StuntJumps, TheFirstJumpIsShortAtHalfThrottleAndClearedAtFull) {
  struct Case {
    const char* throttle;
    bool fallsShort;
  };
  for (const Case& c : {Case{"0.5", true}, Case{"1", false}}) {
    SCOPED_TRACE(std::string("throttle ") + c.throttle);
    const Scratch s;
    const auto script = s.write("drive.script", std::string("at 7.05 drive ") + c.throttle + " 0 0\n");
    const RunResult r = runBusgame({"run", "--mode", "stunt", "--level", "0", "--script", script.string(), "--data-dir",
                                    s.path("data").string(), "--max-time", "45", "--quiet", "--trace",
                                    s.path("trace.jsonl").string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto events = traceEvents(readFile(s.path("trace.jsonl")));
    const double failedAt = firstSwitch(events, "/Canvas/LevelFailedPanal", true);
    const double checkpointAt = firstSwitch(events, "/Levels/Course0/Volumes/CheckPoint0/Flag", false);
    if (c.fallsShort) {
      EXPECT_GT(failedAt, 0);
      EXPECT_LT(checkpointAt, 0) << "reached the checkpoint after the jump";
    } else {
      EXPECT_GT(checkpointAt, 0);
      EXPECT_LT(failedAt, 0) << "failed before the checkpoint";
    }
  }
}

// Full throttle with the wheel straight (and no continue) is not a way
// through: the first two courses may let it pass, none after them.
TEST(StuntDifficulty, FullThrottleWithNoSteeringFailsFromTheThirdCourseOn) {
  setenv("BUSGAME_BOT_STRAIGHT", "1", 1);
  for (int course = 2; course < 10; ++course) {
    SCOPED_TRACE("course " + std::to_string(course));
    const Scratch s;
    const RunResult r = runBusgame(botLevelArgs("stunt", course, 0, s.path("data"), "200"));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(summaryOf(r, "stunt").result, "failed") << r.out;
  }
  unsetenv("BUSGAME_BOT_STRAIGHT");
}

// The finish of the first course (the one a straight run can finish, after
// its pad gap, so at the fastest the course gives), with each bus: a player
// who keeps the foot down over the line is held by the finish on the run-off,
// on the road and short of the barrier, and stays there under the complete
// panel.
TEST(StuntFinish, TheBusStopsOnTheRunOff) {
  const json& finish = objectOf(courseObject(0), "FinishLine");
  const json& barrier = objectOf(courseObject(0), "Barrier");
  const double roadY = finish["position"][1].get<double>() - 1.2;
  const auto script = std::filesystem::path(BUSGAME_TEST_DATA) / "e2e_content" / "stunt0_runoff.script";
  for (int bus = 0; bus < 3; ++bus) {
    SCOPED_TRACE("bus " + std::to_string(bus));
    const Scratch s;
    const RunResult r = runBusgame({"run", "--mode", "stunt", "--level", "0", "--bus", std::to_string(bus), "--script",
                                    script.string(), "--data-dir", s.path("data").string(), "--max-time", "100",
                                    "--quiet", "--trace", s.path("trace.jsonl").string(), "--trace-poses"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(summaryOf(r, "stunt").result, "completed") << r.out;
    const auto events = traceEvents(readFile(s.path("trace.jsonl")));
    const double completeAt = firstSwitch(events, "/Canvas/LevelCompeletePanal", true);
    ASSERT_GT(completeAt, 0);
    int after = 0;
    std::vector<double> last;
    for (const auto& e : eventsOf(events, "pose")) {
      if (e["rt"].get<double>() < completeAt) continue;
      const std::vector<double> p = e["p"];
      if (!last.empty()) {
        EXPECT_EQ(p, last) << "the bus moved under the complete panel";
      }
      last = p;
      ++after;
    }
    ASSERT_GT(after, 3);
    EXPECT_NEAR(last[1], roadY + 1.1, 0.3) << "on the road, not in the air";
    EXPECT_GT(last[2], finish["position"][2].get<double>());
    EXPECT_LT(last[2] + 6, barrier["position"][2].get<double>()) << "short of the barrier";
  }
}

}  // namespace
