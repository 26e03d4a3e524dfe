// Every expectation kind, once holding and once not, on the board scene. A run
// of holding expectations exits 0; a run of failing ones exits 1 and prints
// each failure with its line number first.
#include <gtest/gtest.h>

#include <optional>

#include "e2e_support.h"

using namespace e2e;

namespace {

// Seeds the store before the run, so `expect store Cash 250` has a value to find, and keeps the
// trace inside `s`. Callers read trace.jsonl from `s` afterwards, so the scratch object has to
// outlive the run and those reads. `maxTime` must be long enough for the script's last timed step.
RunResult runOnBoard(const Scratch& s, const std::string& script, const std::string& maxTime = "0.2") {
  s.write("data/progress.json", R"({"Cash": 250})");
  return runScript(s, script, {"--scene", "Board", "--trace", s.path("trace.jsonl").string()}, maxTime);
}

// Line numbers of a script, for the lines that are not blank.
std::vector<int> scriptLines(const std::string& script) {
  std::vector<int> out;
  int n = 0;
  for (const std::string& l : lines(script)) {
    // Counted before the blank check, so an empty line still takes a number: entries "a", "" and
    // "b" give {1, 3}.
    ++n;
    if (!l.empty()) out.push_back(n);
  }
  return out;
}

}  // namespace

TEST(E2EExpectations, HoldingExpectationsPass) {
  // Each literal ends its own script line with \n. The quotes are escaped twice, once for C++ and
  // once for the script, so the label line reaches the parser as "Hello, \"bus\"".
  const std::string script =
      "at 0 expect active /Canvas/Title\n"
      "at 0 expect inactive /Canvas/Panel\n"
      "at 0 expect inactive /Canvas/Hidden/Inner\n"   // its parent is inactive
      "at 0 expect inactive /Canvas/#3/#0\n"          // the same object by child steps
      "at 0 expect active @CollVoices\n"              // the object of the first live component
      "at 0 expect active @CollVoices.aud\n"          // a private component reference
      "at 0 expect active @CollVoices.Inst\n"         // a static one
      "at 0 expect active @RockFalling.Rocks[0]\n"    // an array entry
      "at 0 expect inactive /Coins/#1\n"
      "at 0 expect store Cash 250\n"
      "at 0 expect nostore Missing\n"
      "at 0 expect label /Canvas/Title \"Hello, \\\"bus\\\"\"\n"
      "at 0 expect value Label.text \"Hello, \\\"bus\\\"\"\n"
      "at 0 expect value Rigidbody.mass 50\n"
      "at 0 expect value Rigidbody.isKinematic true\n"
      "at 0 expect value Button.interactable true\n"   // a private field
      "at 0 expect value CollVoices.cli[4] Pick\n"     // an asset, by name
      "at 0 expect value MenuManager.Level_num 0\n"    // a static
      "at 0 expect value BusVehicle.topSpeedKmh 55.0009\n"  // within 1e-3
      "at 0 expect timescale 1\n"
      "at 0 expect anim /Door Open false\n"            // never set reads false
      "at 0 expect animator /Door disabled\n"
      "at 0 expect audio /Music playing Theme\n"
      "at 0 expect audio /Music playing\n"
      "at 0 expect audio /Voices stopped\n"
      "at 0 expect interactable /Canvas/Play true\n"
      "at 0 expect interactable /Canvas/Locked false\n"
      "at 0 expect material /Sign Red\n"
      "at 0 expect scene Board\n"
      "at 0 expect scene #2\n"
      "at 0 expect count Coin 2\n"
      "at 0 expect count Nothing 0\n";
  const Scratch s;
  const RunResult r = runOnBoard(s, script);
  EXPECT_EQ(r.status, 0) << r.err;
  // The exit status alone would also be 0 if a line were silently skipped, so the trace is checked
  // for one verdict per script line before the verdicts themselves are looked at.
  const auto expects = eventsOf(traceEvents(readFile(s.path("trace.jsonl"))), "expect");
  ASSERT_EQ(expects.size(), scriptLines(script).size());
  for (const auto& e : expects) EXPECT_TRUE(e["ok"].get<bool>()) << e.dump();
}

TEST(E2EExpectations, FailingExpectationsPrintTheirLineAndWhatWasFound) {
  // `line` leaves out the "at 0 " prefix because the failure message repeats the expectation
  // without its timing.
  struct Case {
    std::string line;
    std::string found;  // part of the failure message
  };
  // Position matters: entry i becomes script line i + 1, and the number in the expected message is
  // worked out from that.
  const std::vector<Case> cases{
      {"expect active /Canvas/Panel", "found inactive"},
      {"expect inactive /Canvas/Title", "found active"},
      {"expect active /Canvas/Nope", "no object at /Canvas/Nope"},
      {"expect active @GameManager", "no live GameManager component"},
      {"expect active @RockFalling.Rocks[5]", "RockFalling.Rocks has 1 entries, no entry 5"},
      {"expect active /Coins/#7", "/Coins has 3 children, no child #7"},
      {"expect store Cash 251", "found 250"},
      {"expect nostore Cash", "found 250"},
      {"expect store Missing 0", "found no key \"Missing\""},
      {"expect label /Canvas/Title \"Hello\"", "found \"Hello, \"bus\"\""},
      {"expect label /Sign \"x\"", "/Sign has no Label"},
      {"expect value Rigidbody.mass 50.01", "found 50"},
      {"expect value Rigidbody.isKinematic false", "found true"},
      {"expect value Label.text \"Hello\"", "found \"Hello, \"bus\"\""},
      {"expect value GameManager.levelno 0", "no live GameManager component"},
      {"expect timescale 0.5", "found 1"},
      {"expect anim /Door Open true", "found false"},
      {"expect animator /Door enabled", "found disabled"},
      {"expect audio /Music paused", "found playing Theme"},
      {"expect audio /Music playing Pick", "found playing Theme"},
      {"expect interactable /Canvas/Locked true", "found false"},
      {"expect material /Sign Blue", "found Red"},
      {"expect scene Menu", "found Board (#2)"},
      {"expect scene #1", "found Board (#2)"},
      {"expect count Coin 3", "found 2"},
  };
  std::string script;
  for (const Case& c : cases) script += "at 0 " + c.line + "\n";
  // An expectation whose turn never comes counts as failed too.
  script += "when active /Canvas/Panel expect count Coin 2\n";
  const Scratch s;
  const RunResult r = runOnBoard(s, script);
  EXPECT_EQ(r.status, 1);
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string message = "line " + std::to_string(i + 1) + ": " + cases[i].line + ": " + cases[i].found;
    EXPECT_NE(r.err.find(message), std::string::npos) << message << "\nstderr: " << r.err;
  }
  const std::string neverRan = "line " + std::to_string(cases.size() + 1) + ": expect count Coin 2: never ran";
  EXPECT_NE(r.err.find(neverRan), std::string::npos) << r.err;
  const auto expects = eventsOf(traceEvents(readFile(s.path("trace.jsonl"))), "expect");
  // The line that never ran leaves no "expect" event, so the trace holds one fewer verdict than
  // the script has lines.
  ASSERT_EQ(expects.size(), cases.size());
  for (const auto& e : expects) EXPECT_FALSE(e["ok"].get<bool>()) << e.dump();
  // The summary still comes last.
  EXPECT_EQ(lines(r.out).back().rfind("result: ", 0), 0u) << r.out;
}

// Pictures, bodies, path movers, the engine and log lines: each state once
// holding and once not, in one run whose actions move the states on, each
// verdict saying what was found.
TEST(E2EExpectations, PicturesBodiesMoversAndTheEngineSayWhatWasFound) {
  struct Step {
    std::string line;
    std::optional<bool> ok;  // none: an action, not an expectation
    // Compared whole with the trace's "detail", so it must be the complete finding. Unused for
    // actions.
    std::string detail;
  };
  // Order is part of the test: the checks after Pause, engine and Trap rely on the state those
  // actions leave, so moving a step can turn its verdict round.
  const std::vector<Step> steps{
      {"at 0 expect image /Canvas/Badge Star", true, "found Star"},
      {"at 0 expect image /Canvas/Badge Moon", false, "found Star"},
      {"at 0 expect image /Canvas/Blank Star", false, "found no picture"},
      {"at 0 expect image /Canvas/Title Star", false, "/Canvas/Title has no Image"},
      {"at 0 expect kinematic /RockA true", true, "found true"},
      {"at 0 expect kinematic /Bus true", false, "found false"},
      {"at 0 expect kinematic /Sign false", false, "/Sign has no Rigidbody"},
      {"at 0 expect mover /Cart moving", true, "found moving"},
      {"at 0 expect mover /Parked disabled", true, "found disabled"},
      {"at 0 expect mover /Parked moving", false, "found disabled"},
      {"at 0 expect mover /Bus paused", false, "/Bus has no PathMover"},
      {"at 0 expect engine off", true, "found off"},
      {"at 0 expect log \"Stop\"", false, "found no log line since the run started"},
      {"at 0.1 call PathMover.Pause", std::nullopt, ""},  // the first one: /Cart
      {"after 0 expect mover /Cart paused", true, "found paused"},
      {"after 0 expect mover /Cart moving", false, "found paused"},
      {"after 0 engine", std::nullopt, ""},
      {"after 0 expect engine on", true, "found on"},
      {"after 0 expect engine off", false, "found on"},
      {"after 0.1 enter Trap", std::nullopt, ""},  // releases /RockA
      {"after 0.1 expect kinematic /RockA false", true, "found false"},
      {"after 0 expect kinematic /RockA true", false, "found false"},
  };
  std::string script;
  for (const Step& st : steps) script += st.line + "\n";
  const Scratch s;
  // Longer than the default 0.2 because the steps at 0.1 and the two later waits of 0.1 add up to
  // about 0.3.
  const RunResult r = runOnBoard(s, script, "0.5");
  EXPECT_EQ(r.status, 1) << r.err;
  const auto expects = eventsOf(traceEvents(readFile(s.path("trace.jsonl"))), "expect");
  size_t next = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& st = steps[i];
    // Tests whether a verdict is present, not what it is: a step expected to fail holds `false`
    // and is still checked.
    if (!st.ok) continue;
    SCOPED_TRACE(st.line);
    ASSERT_LT(next, expects.size());
    const auto& e = expects[next++];
    EXPECT_EQ(e["line"], i + 1);
    EXPECT_EQ(e["ok"], *st.ok);
    EXPECT_EQ(e["detail"], st.detail);
    const std::string printed = "line " + std::to_string(i + 1) + ": " + st.line.substr(st.line.find("expect")) +
                                ": " + st.detail;
    // Works both ways: a failing expectation must be printed, and a holding one must not appear
    // among the errors.
    EXPECT_EQ(r.err.find(printed) != std::string::npos, !*st.ok) << r.err;
  }
  // Catches surplus verdicts, which the loop would never reach.
  EXPECT_EQ(next, expects.size());
}

// Without a bus, "off" could pass for a true answer. The Menu scene shows that the expectation
// fails instead and names the missing object. It calls `runScript` directly, as neither a seeded
// store nor a trace is needed.
TEST(E2EExpectations, TheEngineNeedsAPlayerBus) {
  const Scratch s;
  const RunResult r = runScript(s, "at 0 expect engine off\n", {"--scene", "Menu"}, "0.1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 1: expect engine off: no active object tagged \"Player\""), std::string::npos) << r.err;
}
