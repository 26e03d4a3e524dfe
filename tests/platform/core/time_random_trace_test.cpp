// Frame time, fixed steps, the random generator and the trace lines the core writes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "core_fixture.h"

using namespace bg;
using namespace bg::coretest;

namespace {

// Records how often the engine steps it and with what step length; the caller keeps ownership,
// since the engine gets a plain pointer.
struct FixedCounter : System {
  int steps = 0;
  float lastDt = 0;
  void fixedStep(float dt) override {
    ++steps;
    lastDt = dt;
  }
};

}  // namespace

TEST(CoreTime, ScaledDeltaIsCappedAtAThirdOfASecondOfRealTime) {
  struct Case {
    double real;
    float scale;
    float delta;
  };
  // The cap applies to real time before the scale does. One second at scale 0.5 gives 0.333 * 0.5
  // = 0.1665; scaling first would give 0.5 and then 0.333.
  const Case cases[] = {{1.0 / 60, 1, 1.0f / 60}, {0.2, 1, 0.2f},      {1.0, 1, 0.333f},  {5.0, 1, 0.333f},
                        {1.0, 0.5f, 0.1665f},     {1.0 / 60, 0, 0.0f}, {0.1, 0.2f, 0.02f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.real << " s at scale " << c.scale);
    Engine e;
    e.setTimeScale(c.scale);
    e.frame(c.real);
    e.frame(c.real);
    const Time& t = e.time();
    EXPECT_FLOAT_EQ(t.deltaTime, c.delta);
    // The unscaled delta is not capped, so a five second frame still reports 5.
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, static_cast<float>(c.real));
    EXPECT_NEAR(t.time, 2.0 * c.delta, 1e-6);
    EXPECT_NEAR(t.unscaledTime, 2.0 * c.real, 1e-9);
    EXPECT_EQ(t.frameCount, 2u);
  }
}

TEST(CoreTime, FixedStepsFollowGameTime) {
  struct Case {
    float scale;
    int steps;  // in one second of real time at 60 frames a second
  };
  // A step covers 0.02 seconds of game time. At scale 0.2, one real second is 0.2 game seconds and
  // so 10 steps; the scale changes the number of steps, not their length.
  for (const Case c : {Case{1, 50}, Case{0.2f, 10}, Case{0, 0}, Case{2, 100}}) {
    SCOPED_TRACE(c.scale);
    Engine e;
    FixedCounter fc;
    e.addSystem(&fc);
    e.setTimeScale(c.scale);
    runFrames(e, 60);
    EXPECT_EQ(fc.steps, c.steps);
    if (c.steps) {
      EXPECT_FLOAT_EQ(fc.lastDt, 0.02f);
    }
    EXPECT_NEAR(e.time().fixedTime, 0.02 * c.steps, 1e-6);
  }
}

TEST(CoreTime, FixedStepsKeepPaceOverLongRuns) {
  Engine e;
  FixedCounter fc;
  e.addSystem(&fc);
  runFrames(e, 60 * 600);  // ten minutes
  // 600 seconds at 0.02 a step make 30000. One step of slack allows for rounding of the sixtieths,
  // while an error that builds up over 36000 frames would exceed it.
  EXPECT_NEAR(fc.steps, 30000, 1);
}

// --- random

TEST(CoreRandom, StaysInsideTheHalfOpenRange) {
  struct Case {
    int min, max;
  };
  for (const Case c : {Case{0, 1}, Case{0, 2}, Case{0, 10}, Case{-5, 5}, Case{100, 103}, Case{INT_MIN, INT_MAX},
                       Case{INT_MAX - 1, INT_MAX}}) {
    SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
    Engine e;
    // A fixed seed makes the coverage check below repeatable.
    e.random().reseed(7);
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = e.RandomRange(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[v];
    }
    // Widened before subtracting, because INT_MAX - INT_MIN does not fit in an int.
    const long long span = static_cast<long long>(c.max) - c.min;
    if (span <= 10) {
      EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value comes up";
    }
  }
}

TEST(CoreRandom, EmptyRangeGivesMin) {
  Engine e;
  EXPECT_EQ(e.RandomRange(5, 5), 5);
  // A reversed range counts as empty too, so 9 to 3 gives 9.
  EXPECT_EQ(e.RandomRange(9, 3), 9);
}

TEST(CoreRandom, SameSeedSameDrawsOtherSeedOtherDraws) {
  auto draws = [](uint64_t seed) {
    Random r(seed);
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(r.range(0, 1000));
    return v;
  };
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));
  Engine e;
  // Once reseeded, the engine's generator must give the same draws as a separate Random with that
  // seed.
  e.random().reseed(42);
  std::vector<int> fromEngine;
  for (int i = 0; i < 50; ++i) fromEngine.push_back(e.RandomRange(0, 1000));
  EXPECT_EQ(fromEngine, draws(42));
}

// --- trace

TEST(CoreTrace, CoreEventsWriteOneJsonLineEachWithFrameAndTimes) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    // The engine and the trace live in this inner block, so both are gone before the file is
    // rewound and read.
    Engine e;
    Trace trace(file, e.time());
    e.setTracer(&trace);
    e.setBuildList({{"Menu", "", [](Engine& eng) {
                       auto& canvas = eng.createObject("Canvas");
                       eng.createObject("Panel", &canvas);
                     }}});
    e.frame(0.5);
    // This only asks for the scene. It loads during the next frame, which is why the scene line
    // carries frame 2.
    e.LoadScene("Menu");
    e.frame(0.5);                                 // frame 2: the scene loads
    e.findByPath("/Canvas/Panel")->SetActive(false);
    e.findByPath("/Canvas/Panel")->SetActive(false);  // no change, no line
    e.setTimeScale(0.25f);
    // The two 0.5 second frames count 0.333 each, giving t 0.666 and rt 1.0. This one adds 0.2 *
    // 0.25 = 0.05 to t and the full 0.2 to rt, hence 0.716 and 1.2.
    e.frame(0.2);
    e.setTimeScale(0.25f);  // no change, no line
    e.findByPath("/Canvas/Panel")->SetActive(true);
    trace.flush();
  }
  std::rewind(file);
  std::vector<nlohmann::ordered_json> lines;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, file)) lines.push_back(nlohmann::ordered_json::parse(buf));
  std::fclose(file);

  const std::vector<std::string> want = {
      R"({"f":2,"t":0.666,"rt":1.0,"ev":"scene","name":"Menu","index":0})",
      R"({"f":2,"t":0.666,"rt":1.0,"ev":"active","obj":"/Canvas/Panel","on":false})",
      R"({"f":2,"t":0.666,"rt":1.0,"ev":"timescale","v":0.25})",
      R"({"f":3,"t":0.716,"rt":1.2,"ev":"active","obj":"/Canvas/Panel","on":true})",
  };
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const auto expect = nlohmann::ordered_json::parse(want[i]);
    // Ordered JSON keeps the keys in the order they were written, so comparing the dumps checks
    // key order as well as values.
    EXPECT_EQ(lines[i].dump(), expect.dump()) << "line " << i;
  }
}
