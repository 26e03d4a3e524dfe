// The trace: JSON Lines with frame, game time, real time and kind; the kinds
// the fixture scenes produce; standard output kept pure with "-"; and the same
// input giving the same bytes.
#include <gtest/gtest.h>

#include <set>

#include "e2e_support.h"

using namespace e2e;

namespace {

// A route level: pause and resume, skip the instructions (countdown label,
// animator), a content fault (the door is not wired), then completion (store).
const char* kRouteScenario =
    "at 0.1 press /Canvas/Pause\n"
    "at 0.2 press /Canvas/Resume\n"
    "at 0.3 call GameManager.GameMangerUIFunc Skip\n"
    "at 0.4 call GameManager.DooorOpen\n"
    "at 1.5 call GameManager.LevelComp\n"
    "after 0 expect store Cash 5000\n";

// The board: a walker, physics, the engine button, driving into a trap.
const char* kBoardScenario =
    "at 0.05 call PessengerAi.PessengerMoveMent\n"
    "at 0.1 engine\n"
    "after 0 drive 1 0 0.2\n"
    "at 2 enter Trap heading 30\n"
    "at 2.5 place FarSpot\n";

// The board's path mover paused twice and resumed, the engine on and off, a
// trap releasing its rock.
const char* kChangesScenario =
    "at 0.05 call PathMover.Pause\n"
    "after 0 call PathMover.Pause\n"
    "at 0.1 engine\n"
    "after 0.1 call PathMover.Resume\n"
    "at 0.3 enter Trap\n"
    "at 0.5 engine\n";

// The events of the kinds that report state changes, without their stamps.
std::vector<std::string> changes(const std::vector<nlohmann::json>& events) {
  std::vector<std::string> out;
  // Each event is taken by value because the stamps are erased from it below; the caller's events
  // stay whole.
  for (nlohmann::json e : events) {
    const std::string ev = e["ev"];
    // Kinds outside these four are dropped, so a test can compare the complete list of remaining
    // changes without naming scene, store or script events that happen between them.
    if (ev != "image" && ev != "body" && ev != "mover" && ev != "engine") continue;
    e.erase("f");
    e.erase("t");
    e.erase("rt");
    // A json object keeps its keys sorted by name, so the text has a fixed form whatever order the
    // trace wrote: "ev" comes first, then "kinematic", "obj", "on" or "op". The expected strings
    // in the tests must be spelled in that order, without spaces.
    out.push_back(e.dump());
  }
  return out;
}

// Runs `script` with a trace written to `trace`, a file path or "-" for standard output. `where`
// picks the scene or level and may carry further flags, which end up before the trace options. The
// seed is the same for each run, which the byte comparison below relies on.
RunResult traced(const Scratch& s, const std::string& script, const std::vector<std::string>& where,
                 const std::string& trace, const std::string& maxTime) {
  std::vector<std::string> extra = where;
  extra.insert(extra.end(), {"--trace", trace, "--seed", "7"});
  return runScript(s, script, extra, maxTime);
}

}  // namespace

TEST(E2ETrace, EventsCarryFrameTimesAndKind) {
  const Scratch s;
  // Bus 1 takes a skin other than the body's own: a material change.
  const RunResult r =
      traced(s, kRouteScenario, {"--mode", "route", "--level", "0", "--bus", "1"}, s.path("t.jsonl").string(), "2");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = readFile(s.path("t.jsonl"));
  // Checked on the raw line, since parsing sorts the keys and loses the order they were written
  // in. A match of rfind at position 0 means the line starts with that text.
  for (const std::string& l : lines(text)) EXPECT_EQ(l.rfind("{\"f\":", 0), 0u) << "f, t, rt, ev come first: " << l;
  const auto events = traceEvents(text);
  ASSERT_FALSE(events.empty());
  std::set<std::string> kinds;
  int lastFrame = 0;
  for (const auto& e : events) {
    ASSERT_TRUE(e.contains("f") && e.contains("t") && e.contains("rt") && e.contains("ev")) << e.dump();
    // Equal frames are allowed, as several events can fall in one frame; only a step back fails.
    EXPECT_GE(e["f"].get<int>(), lastFrame) << "events are in the order they happen";
    lastFrame = e["f"].get<int>();
    kinds.insert(e["ev"].get<std::string>());
  }
  // Each of these kinds must turn up at least once. Further kinds do not fail the test, so a new
  // kind of event needs no change here unless it should be required.
  for (const char* kind :
       {"scene", "active", "timescale", "store", "audio", "animator", "label", "material", "fault", "script", "expect"})
    EXPECT_TRUE(kinds.count(kind)) << "no \"" << kind << "\" event in\n" << readFile(s.path("t.jsonl"));

  EXPECT_EQ(eventsOf(events, "scene")[0]["name"], "SampleScene");
  const auto store = eventsOf(events, "store");
  ASSERT_FALSE(store.empty());
  // Only the last store event is pinned down, so the level may write other keys before the cash.
  EXPECT_EQ(store.back()["key"], "Cash");
  EXPECT_EQ(store.back()["v"], 5000);
  const auto fault = eventsOf(events, "fault");
  // Exactly one: the door call at 0.4 s is the only step of the scenario meant to fault, and the
  // run still exits with 0 after it.
  ASSERT_EQ(fault.size(), 1u);
  EXPECT_EQ(fault[0]["component"], "GameManager");
  EXPECT_EQ(fault[0]["obj"], "/Manager");
  const auto script = eventsOf(events, "script");
  ASSERT_EQ(script.size(), 6u);
  EXPECT_EQ(script[2]["line"], 3);
  EXPECT_EQ(script[2]["action"], "call GameManager.GameMangerUIFunc Skip");
  const auto expect = eventsOf(events, "expect");
  ASSERT_EQ(expect.size(), 1u);
  EXPECT_EQ(expect[0]["line"], 6);
  EXPECT_EQ(expect[0]["ok"], true);
  EXPECT_EQ(expect[0]["detail"], "found 5000");
  // Paused at 0.1 s for 0.1 s of real time: game time lags real time from then on.
  const auto& last = events.back();
  EXPECT_NEAR(last["rt"].get<double>() - last["t"].get<double>(), 0.1, 1e-6);
}

TEST(E2ETrace, AnimatorFlagsAndAudioAreTraced) {
  const Scratch s;
  const RunResult r = traced(s, kBoardScenario, {"--scene", "Board"}, s.path("t.jsonl").string(), "2");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto events = traceEvents(readFile(s.path("t.jsonl")));
  const auto anim = eventsOf(events, "anim");
  ASSERT_EQ(anim.size(), 2u) << "set once on, once off: a flag set to its value again is no event";
  EXPECT_EQ(anim[0]["obj"], "/Walker");
  EXPECT_EQ(anim[0]["flag"], "Walking");
  EXPECT_EQ(anim[0]["v"], true);
  EXPECT_EQ(anim[1]["v"], false);
  const auto audio = eventsOf(events, "audio");
  ASSERT_EQ(audio.size(), 2u);
  EXPECT_EQ(audio[0]["obj"], "/Music");
  EXPECT_EQ(audio[1]["obj"], "/Voices");
  EXPECT_EQ(audio[1]["op"], "play");
  EXPECT_EQ(audio[1]["clip"], "LetsGo");
}

TEST(E2ETrace, BodiesMoversAndTheEngineAreTracedOncePerChange) {
  const Scratch s;
  const RunResult r = traced(s, kChangesScenario, {"--scene", "Board"}, s.path("t.jsonl").string(), "1");
  ASSERT_EQ(r.status, 0) << r.err;
  // The whole list is compared, so order and count both matter. The second Pause at 0.05 s finds
  // the mover already paused and adds nothing; then come engine on at 0.1 s, resume at 0.2 s, the
  // rock let go after the trap at 0.3 s, and engine off at 0.5 s.
  EXPECT_EQ(changes(traceEvents(readFile(s.path("t.jsonl")))), (std::vector<std::string>{
                                                                  R"({"ev":"mover","obj":"/Cart","op":"pause"})",
                                                                  R"({"ev":"engine","on":true})",
                                                                  R"({"ev":"mover","obj":"/Cart","op":"resume"})",
                                                                  R"({"ev":"body","kinematic":false,"obj":"/RockA"})",
                                                                  R"({"ev":"engine","on":false})",
                                                              }));
}

// The game's own route stops: the bus held kinematic at the pump and its
// engine switched off there; a traffic car stopped by the bus's touch and
// driving on 4 s after the bus left it.
TEST(E2ETrace, RouteStopsTraceTheEngineTheHeldBusAndTheTrafficCar) {
  // Used in the script and in the expected events alike, so both name the same car.
  const std::string car = "/Levels/Level3/Hazards/Traffic0/Car";
  struct Case {
    int level;
    std::string script;
    std::vector<std::string> changes;
  };
  std::string pump =
      "at 0.5 press /Canvas/InstructionPanal/Skip\n"
      "after 0.2 engine\n"
      "after 0 expect engine on\n"
      "after 0.1 expect kinematic @GameManager.Bus false\n";
  // Fifty entries 0.2 s apart take 10 s, which puts the pump at about 11 s. That leaves room under
  // the 20 s limit given to the run; more entries or longer gaps eat into it.
  for (int i = 0; i < 50; ++i) pump += "after 0.2 enter CheckPoint\n";  // the markers before the pump
  pump +=
      "after 0.2 enter Pump\n"
      "when active @GameManager.TurnOFEng expect kinematic @GameManager.Bus true\n"
      "after 0 engine\n"
      "after 0 expect engine off\n"
      "after 0.5 end\n";
  // The two waits after the bus is moved away bracket the car's delay of 4 s: still paused at 3.9
  // s, moving again at 4.1 s.
  const std::string traffic =
      "at 0.5 press /Canvas/InstructionPanal/Skip\n"
      "after 0.2 engine\n"
      "after 0 expect mover " + car + " moving\n"
      "after 0 place Traffic\n"
      "after 0.2 expect mover " + car + " paused\n"
      "after 0 place PesMode1\n"
      "after 3.9 expect mover " + car + " paused\n"
      "after 0.2 expect mover " + car + " moving\n"
      "after 0 end\n";
  // Each list holds all the changes of its run, so a body released again or a second pause of the
  // car would fail the case, not just a missing event.
  const std::vector<Case> cases{
      {6, pump,
       {R"({"ev":"engine","on":true})", R"({"ev":"body","kinematic":true,"obj":"/Bus"})",
        R"({"ev":"engine","on":false})"}},
      {3, traffic,
       {R"({"ev":"engine","on":true})", R"({"ev":"mover","obj":")" + car + R"(","op":"pause"})",
        R"({"ev":"mover","obj":")" + car + R"(","op":"resume"})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // A fresh directory for each case, so the second level does not start from progress saved by
    // the first.
    const Scratch s;
    const auto script = s.write("scenario.txt", c.script);
    const RunResult r = runBusgame({"run", "--mode", "route", "--level", std::to_string(c.level), "--script",
                                    script.string(), "--data-dir", s.path("data").string(), "--trace",
                                    s.path("t.jsonl").string(), "--max-time", "20", "--quiet"});
    // Not an assertion that stops: after a failed run the trace is still compared, and the next
    // case still runs.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(changes(traceEvents(readFile(s.path("t.jsonl")))), c.changes);
  }
}

TEST(E2ETrace, StandardOutputHoldsOnlyTheTrace) {
  const Scratch s;
  const RunResult r = traced(s, kRouteScenario, {"--mode", "route", "--level", "0"}, "-", "2");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto events = traceEvents(r.out);  // fails on any line that is not a JSON object
  EXPECT_FALSE(events.empty());
  // With the trace on standard output, the result line has to go to standard error, as its last
  // line. Only its beginning is compared; what follows the level is left open.
  const auto errLines = lines(r.err);
  ASSERT_FALSE(errLines.empty());
  EXPECT_EQ(errLines.back().rfind("result: completed mode=route level=0 ", 0), 0u) << r.err;
}

TEST(E2ETrace, SameInputGivesTheSameBytes) {
  struct Case {
    const char* script;
    std::vector<std::string> where;
    std::string maxTime;
  };
  const std::vector<Case> cases{
      {kRouteScenario, {"--mode", "route", "--level", "1", "--bus", "2"}, "2"},
      {kBoardScenario, {"--scene", "Board"}, "3"},
      {kChangesScenario, {"--scene", "Board"}, "1"},
  };
  for (const Case& c : cases) {
    // Two directories, so the second run cannot pick up anything the first one left behind.
    const Scratch a, b;
    ASSERT_EQ(traced(a, c.script, c.where, a.path("t.jsonl").string(), c.maxTime).status, 0);
    ASSERT_EQ(traced(b, c.script, c.where, b.path("t.jsonl").string(), c.maxTime).status, 0);
    const std::string first = readFile(a.path("t.jsonl")), second = readFile(b.path("t.jsonl"));
    // Two empty or nearly empty traces would also be equal, so a minimum size is asked first.
    EXPECT_GT(first.size(), 200u);
    // Nothing is stripped here, unlike in changes(): the "rt" stamps must match as well. A reading
    // of the wall clock anywhere in the trace would break this.
    EXPECT_EQ(first, second) << c.script;
  }
}

TEST(E2ETrace, PosesOnlyWhenAskedEveryQuarterSecondOfGameTime) {
  // The board's bus drives off north.
  const Scratch a, b;
  const std::string plainFile = a.path("t.jsonl").string(), posedFile = b.path("t.jsonl").string();
  const char* driveScript =
      "at 0.1 engine\n"
      "after 0 drive 1 0 0\n";
  ASSERT_EQ(traced(a, driveScript, {"--scene", "Board"}, plainFile, "2").status, 0);
  // The flag travels in `where`, so apart from it and the output file both runs get the same
  // options.
  std::vector<std::string> where{"--scene", "Board", "--trace-poses"};
  ASSERT_EQ(traced(b, driveScript, where, posedFile, "2").status, 0);
  const auto plain = traceEvents(readFile(plainFile));
  const auto posed = traceEvents(readFile(posedFile));

  // The remaining events are compared with their stamps, so asking for poses may not shift the
  // frame or time of any other event either.
  std::vector<nlohmann::json> others;
  for (const auto& e : posed)
    if (e["ev"] != "pose") others.push_back(e);
  EXPECT_EQ(others, plain) << "poses are added, nothing else changes";
  EXPECT_TRUE(eventsOf(plain, "pose").empty());

  const auto poses = eventsOf(posed, "pose");
  // One pose at the start and 2 / 0.25 = 8 after it; the one at 2 s falls on the time limit and
  // still counts.
  ASSERT_EQ(poses.size(), 9u) << "frame 1, then 0.25 s to 2 s";
  double lastZ = -1;
  for (size_t i = 0; i < poses.size(); ++i) {
    EXPECT_EQ(poses[i]["obj"], "/Bus");
    // The first pose belongs to frame 1 and not to a multiple of 0.25 s, so its time is not
    // checked. From then on index i stands for 0.25 * i, for example 1.5 s at index 6.
    if (i > 0) {
      EXPECT_NEAR(poses[i]["t"].get<double>(), 0.25 * i, 1e-6);
    }
    ASSERT_EQ(poses[i]["p"].size(), 3u);
    // Standing still between two poses is allowed, rolling back is not. North is +z, the third
    // coordinate, with a yaw near 0.
    EXPECT_GE(poses[i]["p"][2].get<double>(), lastZ);
    lastZ = poses[i]["p"][2].get<double>();
    EXPECT_NEAR(poses[i]["yaw"].get<double>(), 0, 5);
  }
  EXPECT_GT(lastZ, 1) << "the bus drove north";
}

TEST(E2ETrace, PosesNeedATrace) {
  const RunResult r = runBusgame({"run", "--scene", "Board", "--content", fixtureContent().string(), "--trace-poses"});
  EXPECT_EQ(r.status, 2);
  // Other bad options end with status 2 as well, so the message is what shows that the missing
  // trace was the reason.
  EXPECT_NE(r.err.find("--trace-poses needs --trace"), std::string::npos) << r.err;
}
