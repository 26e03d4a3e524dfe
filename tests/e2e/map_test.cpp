// `busgame map`: a level of a small fixture scene drawn from above, each thing
// where the scene puts it (picture y is world -z); the driven path, rests and
// events from a trace; and the errors a level designer can run into.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>

#include "e2e_support.h"

using namespace e2e;

namespace {

std::filesystem::path mapContent() { return std::filesystem::path(BUSGAME_TEST_DATA) / "map" / "content"; }

RunResult drawMap(const std::vector<std::string>& extra, int level = 0) {
  std::vector<std::string> args{"map", "--mode", "route", "--level", std::to_string(level),
                                "--content", mapContent().string(), "-o", "-"};
  args.insert(args.end(), extra.begin(), extra.end());
  return runBusgame(args);
}

// One element of the picture: its tag name and attributes.
struct Element {
  std::string name;
  std::map<std::string, std::string> attr;
};

std::vector<Element> elements(const std::string& svg) {
  std::vector<Element> out;
  static const std::regex element(R"(<(\w+)((?:\s+[\w-]+="[^"]*")*)\s*/?>)");
  static const std::regex attribute(R"(([\w-]+)="([^"]*)\")");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator(); ++it) {
    Element e{(*it)[1], {}};
    const std::string attrs = (*it)[2];
    for (auto a = std::sregex_iterator(attrs.begin(), attrs.end(), attribute); a != std::sregex_iterator(); ++a)
      e.attr[(*a)[1]] = (*a)[2];
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<Element> ofClass(const std::vector<Element>& all, const std::string& cls) {
  std::vector<Element> out;
  for (const Element& e : all)
    if (e.attr.count("class") && e.attr.at("class") == cls) out.push_back(e);
  return out;
}

const Element* byObject(const std::vector<Element>& all, const std::string& cls, const std::string& obj) {
  for (const Element& e : all)
    if (e.attr.count("class") && e.attr.at("class") == cls && e.attr.count("data-obj") && e.attr.at("data-obj") == obj)
      return &e;
  return nullptr;
}

// The box around a points list, in world x and z.
struct Box {
  double minX = 1e9, maxX = -1e9, minZ = 1e9, maxZ = -1e9;
};
Box boxOf(const std::string& points) {
  Box b;
  static const std::regex pair(R"((-?[\d.]+),(-?[\d.]+))");
  for (auto it = std::sregex_iterator(points.begin(), points.end(), pair); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), z = -std::stod((*it)[2]);
    b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
    b.minZ = std::min(b.minZ, z), b.maxZ = std::max(b.maxZ, z);
  }
  return b;
}

void expectBox(const Element* e, Box want, const std::string& what) {
  ASSERT_NE(e, nullptr) << what << " is not on the map";
  const Box b = boxOf(e->attr.at("points"));
  EXPECT_NEAR(b.minX, want.minX, 0.02) << what;
  EXPECT_NEAR(b.maxX, want.maxX, 0.02) << what;
  EXPECT_NEAR(b.minZ, want.minZ, 0.02) << what;
  EXPECT_NEAR(b.maxZ, want.maxZ, 0.02) << what;
}

}  // namespace

TEST(E2EMap, DrawsEachThingOfTheLevelWhereTheSceneHasIt) {
  const RunResult r = drawMap({});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.out.rfind("<?xml", 0), 0u);
  EXPECT_NE(r.out.find("</svg>"), std::string::npos);
  const auto all = elements(r.out);

  // The road and the house in their material colours; volumes by tag (a
  // marker hidden in the content still shows, turned by its rotation).
  expectBox(byObject(all, "road", "/Levels/L0/Road"), {-5, 5, 0, 100}, "road");
  EXPECT_EQ(byObject(all, "road", "/Levels/L0/Road")->attr.at("fill"), "#333333");
  EXPECT_EQ(byObject(all, "scenery", "/Levels/L0/House")->attr.at("fill"), "#cc6633");
  struct VolumeCase {
    const char* obj;
    const char* tag;
    Box box;
  };
  for (const VolumeCase& c : std::vector<VolumeCase>{{"/Levels/L0/Route/M0", "CheckPoint", {-5, 5, 27, 33}},
                                                     {"/Levels/L0/Route/M1", "Pick", {-3, 3, 55, 65}},
                                                     {"/Levels/L0/Route/M2", "Finish", {-5, 5, 87, 93}},
                                                     {"/Levels/L0/Coin", "Coin", {-4, -2, 69, 71}}}) {
    const Element* v = byObject(all, "volume", c.obj);
    expectBox(v, c.box, c.obj);
    if (v) {
      EXPECT_EQ(v->attr.at("data-tag"), c.tag);
    }
  }
  expectBox(byObject(all, "hazard", "/Levels/L0/Barrier"), {3.5, 4.5, 40, 50}, "barrier");
  expectBox(byObject(all, "hazard", "/Levels/L0/Car"), {2, 4, 18, 22}, "traffic car");
  expectBox(byObject(all, "solid", "/Levels/L0/Wall"), {-8.5, -7.5, 40, 50}, "wall");
  expectBox(byObject(all, "mover", "/Levels/L0/Car"), {3, 3, 10, 80}, "the car's path");

  // Route markers in the guidance's order, numbered from 1.
  const auto markers = ofClass(all, "marker");
  ASSERT_EQ(markers.size(), 3u);
  const char* order[] = {"/Levels/L0/Route/M0", "/Levels/L0/Route/M1", "/Levels/L0/Route/M2"};
  for (size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(markers[i].attr.at("data-obj"), order[i]);
    EXPECT_EQ(markers[i].attr.at("data-order"), std::to_string(i + 1));
  }
  const Element* stop = byObject(all, "stop", "/Levels/L0/StopMarker");
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->attr.at("data-tag"), "Go");
  EXPECT_EQ(stop->attr.at("x"), "-0.5");  // a 3 m square round (1, 61)
  EXPECT_EQ(stop->attr.at("y"), "-62.5");
  // The start marker points along the start's heading (here +z).
  expectBox(byObject(all, "start", "/Levels/L0/Start"), {-1.54, 1.54, -1.84, 3}, "start");

  // Nothing of the other level, and no trace layers without a trace.
  EXPECT_EQ(r.out.find("/Levels/L1"), std::string::npos);
  EXPECT_TRUE(ofClass(all, "driven").empty());
}

TEST(E2EMap, ALevelShowsOnlyItsOwnObjects) {
  const RunResult r = drawMap({}, 1);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = elements(r.out);
  EXPECT_EQ(r.out.find("/Levels/L0"), std::string::npos);
  // Facing +x: the start's arrow tip lies 3 m east of it.
  expectBox(byObject(all, "start", "/Levels/L1/Start"), {198.16, 203, -1.54, 1.54}, "start");
  ASSERT_EQ(ofClass(all, "marker").size(), 1u);
}

TEST(E2EMap, DrawsTheDrivenPathWithRestsAndEventsFromATrace) {
  const Scratch s;
  // The menu part of the trace is left out; in the level the bus drives north,
  // stands 1.5 s at z=10 (engine off there), then drives on and completes.
  std::string trace =
      "{\"f\":1,\"t\":0.0,\"rt\":0.0,\"ev\":\"scene\",\"name\":\"Menu\",\"index\":1}\n"
      "{\"f\":2,\"t\":0.1,\"rt\":0.1,\"ev\":\"pose\",\"obj\":\"/Bus\",\"p\":[500,1,500],\"yaw\":0}\n"
      "{\"f\":3,\"t\":0.2,\"rt\":0.2,\"ev\":\"scene\",\"name\":\"SampleScene\",\"index\":2}\n"
      "{\"f\":3,\"t\":0.2,\"rt\":0.2,\"ev\":\"active\",\"obj\":\"/Levels/L0\",\"on\":true}\n"
      "{\"f\":3,\"t\":0.2,\"rt\":0.2,\"ev\":\"engine\",\"on\":true}\n";
  double t = 0.25;
  auto pose = [&](double z) {
    trace += "{\"f\":9,\"t\":" + std::to_string(t) + ",\"rt\":0,\"ev\":\"pose\",\"obj\":\"/Bus\",\"p\":[0,1.2," +
             std::to_string(z) + "],\"yaw\":0}\n";
    t += 0.25;
  };
  for (double z : {0.0, 2.5, 5.0, 7.5, 10.0}) pose(z);
  trace += "{\"f\":9,\"t\":1.3,\"rt\":0,\"ev\":\"engine\",\"on\":false}\n";
  for (int i = 0; i < 6; ++i) pose(10.0);
  for (double z : {12.0, 14.0}) pose(z);
  trace += "{\"f\":9,\"t\":3.5,\"rt\":0,\"ev\":\"store\",\"key\":\"Cash\",\"v\":5000}\n"
           "{\"f\":9,\"t\":3.5,\"rt\":0,\"ev\":\"active\",\"obj\":\"/Canvas/LevelCompeletePanal\",\"on\":true}\n"
           "{\"f\":9,\"t\":3.5,\"rt\":0,\"ev\":\"active\",\"obj\":\"/Canvas/Other\",\"on\":true}\n";
  const RunResult r = drawMap({"--trace", s.write("t.jsonl", trace).string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto all = elements(r.out);

  const auto driven = ofClass(all, "driven");
  ASSERT_EQ(driven.size(), 1u);
  EXPECT_EQ(driven[0].attr.at("points").find("500"), std::string::npos) << "the menu's poses are left out";
  expectBox(&driven[0], {0, 0, 0, 14}, "driven path");

  const auto rests = ofClass(all, "rest");
  ASSERT_EQ(rests.size(), 1u) << "one stand of 1.5 s; the short gaps between moving poses are none";
  EXPECT_EQ(rests[0].attr.at("cx"), "0");
  EXPECT_EQ(rests[0].attr.at("cy"), "-10");

  // Events where the bus was: the engine on at the first pose, off at z=10,
  // the store write and the complete panel at the end; other objects shown are left out.
  std::vector<std::pair<std::string, double>> events;
  for (const Element& e : ofClass(all, "event")) {
    const Box b = boxOf(e.attr.at("points"));
    events.push_back({e.attr.at("data-label"), (b.minZ + b.maxZ) / 2});
  }
  const std::vector<std::pair<std::string, double>> want{
      {"engine on", 0}, {"engine off", 10}, {"Cash=5000", 14}, {"complete", 14}};
  ASSERT_EQ(events.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(events[i].first, want[i].first);
    EXPECT_NEAR(events[i].second, want[i].second, 0.01) << want[i].first;
  }
}

TEST(E2EMap, BadRequestsSayWhatIsWrong) {
  const Scratch s;
  const std::string start = "{\"f\":1,\"t\":0,\"rt\":0,\"ev\":\"scene\",\"name\":\"SampleScene\",\"index\":2}\n";
  const std::string level0 = "{\"f\":1,\"t\":0,\"rt\":0,\"ev\":\"active\",\"obj\":\"/Levels/L0\",\"on\":true}\n";
  const std::string pose = "{\"f\":2,\"t\":0.25,\"rt\":0.25,\"ev\":\"pose\",\"obj\":\"/Bus\",\"p\":[0,1,0],\"yaw\":0}\n";
  const std::string noPoses = s.write("plain.jsonl", start + level0).string();
  // A trace of level 0 does not draw over level 1's map.
  const std::string otherLevel = s.write("other.jsonl", start + level0 + pose).string();
  const std::string wrongType =
      s.write("typed.jsonl", start + level0 + "{\"f\":2,\"t\":\"soon\",\"rt\":0,\"ev\":\"pose\"}\n").string();
  const std::string notJson = s.write("bad.jsonl", "{\"f\":1}\nnot json\n").string();
  const std::string content = mapContent().string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases{
      {{"map", "--mode", "route", "--level", "2", "--content", content, "-o", "-"}, "levels 0 to 1"},
      {{"map", "--mode", "route", "--level", "-1", "--content", content, "-o", "-"}, "no level -1"},
      {{"map", "--mode", "stunt", "--level", "0", "--content", content, "-o", "-"}, "no scene \"SampleScene2\""},
      {{"map", "--mode", "route", "--level", "0", "--content", content}, "needs -o"},
      {{"map", "--mode", "bus", "--level", "0", "-o", "-"}, "--mode must be"},
      {{"map", "--mode", "route", "--level", "0", "--content", content, "--trace", noPoses, "-o", "-"}, "--trace-poses"},
      {{"map", "--mode", "route", "--level", "0", "--content", content, "--trace", notJson, "-o", "-"}, "line 2"},
      {{"map", "--mode", "route", "--level", "1", "--content", content, "--trace", otherLevel, "-o", "-"},
       "holds no drive of route level 1"},
      {{"map", "--mode", "route", "--level", "0", "--content", content, "--trace", wrongType, "-o", "-"},
       "line 3: \"t\" must be a number"},
      {{"map", "--mode", "route", "--level", "0", "--content", content, "--trace", "/dev/zero", "-o", "-"},
       "is a device, not a regular file"},
      {{"map", "--mode", "route", "--level", "0", "--content", content, "-o", s.path("no/such/dir/m.svg").string()},
       "cannot write"},
  };
  for (const Case& c : cases) {
    const RunResult r = runBusgame(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "wanted \"" << c.message << "\" in: " << r.err;
  }
}
