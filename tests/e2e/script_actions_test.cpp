// Each script action once doing its work and once finding nothing to act on
// (a no-op with a warning line, never a failure by itself).
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace e2e;

namespace {

struct Case {
  std::string name;
  std::string scene;
  std::string script;
  std::string warning;  // "" when no warning is expected
  std::string maxTime;
};

// An action that does its work: the script's expectations hold, no warning.
Case works(std::string name, std::string scene, std::string script, std::string maxTime = "0.5") {
  return {std::move(name), std::move(scene), std::move(script), "", std::move(maxTime)};
}

// An action that finds nothing to act on: a warning, and the run still passes.
Case warns(std::string name, std::string scene, std::string script, std::string warning) {
  return {std::move(name), std::move(scene), std::move(script), std::move(warning), "0.5"};
}

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Scratch s;
    const RunResult r = runScript(s, c.script, {"--scene", c.scene}, c.maxTime);
    EXPECT_EQ(r.status, 0) << c.name << "\nstderr: " << r.err;
    if (c.warning.empty())
      EXPECT_EQ(r.err.find("warning:"), std::string::npos) << c.name << "\nstderr: " << r.err;
    else
      EXPECT_NE(r.err.find("warning: " + c.warning), std::string::npos) << c.name << "\nstderr: " << r.err;
  }
}

}  // namespace

TEST(E2EActions, PressClicksLikeAPerson) {
  runCases({
      works("press", "Board", "at 0.1 press /Canvas/Play\nafter 0 expect audio /Voices playing Pick\n"),
      works("press inactive", "Board", "at 0.1 press /Canvas/Hidden/Inner\nafter 0 expect audio /Voices stopped\n"),
      works("press not interactable", "Board", "at 0.1 press /Canvas/Locked\nafter 0 expect audio /Voices stopped\n"),
      warns("press nothing", "Board", "at 0.1 press /Canvas/Nope\n",
            "line 1: press /Canvas/Nope: no object at /Canvas/Nope"),
      warns("press no button", "Board", "at 0.1 press /Canvas/Title\n",
            "line 1: press /Canvas/Title: /Canvas/Title has no Button"),
  });
}

TEST(E2EActions, CallRunsACommandAsAButtonWould) {
  runCases({
      works("call", "Board",
            "at 0.1 call CollVoices.LeftVoiceOver\nafter 0 expect audio /Voices playing Left\n"
            "after 0.1 call CollVoices.stopp\nafter 0 expect audio /Voices paused Left\n"),
      works("call with a word", "SampleScene",
            "at 0.1 call GameManager.GameMangerUIFunc Pause\nafter 0 expect timescale 0\n"
            "after 0 expect active /Canvas/Paused\n"),
      // The walker sets its flag, walks 4 m at 4 m/s and is gone half a second after arriving.
      works("call and wait", "Board",
            "at 0.1 call PessengerAi.PessengerMoveMent\nafter 0 expect anim /Walker Walking true\n"
            "when inactive /Walker expect anim /Walker Walking false\nafter 0 expect value PessengerAi.MoveToward false\n",
            "3"),
      warns("call without component", "Board", "at 0.1 call GameManager.LevelComp\n",
            "line 1: call GameManager.LevelComp: no live GameManager component"),
  });
}

TEST(E2EActions, EnginePressesTheDashboardButton) {
  runCases({
      // The button toggles the engine; the game answers a toggle start with the let's-go prompt.
      works("engine", "Board", "at 0.1 engine\nafter 0 expect audio /Voices playing LetsGo\n"),
      warns("engine without bus", "Menu", "at 0.1 engine\n", "line 1: engine: there is no bus"),
  });
}

TEST(E2EActions, DriveHoldsTheInputs) {
  runCases({
      // Driven forward, the bus reaches the trap ahead, which lets its rock go.
      works("drive", "Board",
            "at 0.1 engine\nafter 0 drive 1 0 0\n"
            "when value Rigidbody.isKinematic false expect value Rigidbody.isKinematic false\nafter 0 end\n",
            "8"),
      // Without the engine the inputs move nothing.
      works("drive stopped engine", "Board", "at 0.1 drive 1 0 0\nat 4 expect value Rigidbody.isKinematic true\n",
            "4.1"),
      warns("drive without bus", "Menu", "at 0.1 drive 1 0 0\n", "line 1: drive 1 0 0: there is no bus"),
  });
}

TEST(E2EActions, EnterAndPlaceMoveTheBusAtRest) {
  runCases({
      // The next fixed step reports the entry, as for a bus driven in.
      works("enter", "Board", "at 0.1 enter Trap\nafter 0.05 expect value Rigidbody.isKinematic false\n"),
      works("enter heading", "Board",
            "at 0.1 enter Trap heading 90\nafter 0.05 expect value Rigidbody.isKinematic false\n"),
      // From in front of the far trap, the far one is the nearest: the near trap's rock stays.
      works("enter nearest", "Board",
            "at 0.1 place FarSpot\nafter 0.05 enter Trap\nafter 0.2 expect value Rigidbody.isKinematic true\n"),
      warns("enter nothing", "Board", "at 0.1 enter Pick\n",
            "line 1: enter Pick: no active trigger volume is tagged Pick"),
      works("place", "Board", "at 0.1 place Spot\nafter 0.05 expect value Rigidbody.isKinematic false\n"),
      warns("place nothing", "Board", "at 0.1 place Nowhere\n",
            "line 1: place Nowhere: no active object is tagged Nowhere"),
      warns("no bus", "Menu", "at 0.1 place Spot\n", "line 1: place Spot: no active object is tagged Player"),
  });
}

TEST(E2EActions, EndStopsTheRunAndCutsTheRestOff) {
  const Scratch s;
  const RunResult r = runScript(s, "at 0.25 end\nat 0.3 expect scene Menu\n", {"--scene", "Board", "--fps", "20"}, "5");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(lines(r.out).back().find(" real_time=0.250 frames=5 "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("line 2: expect scene Menu: never ran"), std::string::npos) << r.err;
}
