// Scripts that do not parse are rejected before the run starts, with the line
// number and the reason.
#include <gtest/gtest.h>

#include "e2e_support.h"

using namespace e2e;

// Runs each bad script through the executable and checks three things: status 2, a message with
// the right line and reason, and no sign that the run began. Adding a rule to the script language
// means adding a row here.
TEST(E2EScriptParse, BadLinesAreRejectedWithLineNumberAndReason) {
  // `line` counts from 1, and `reason` is a part of the message, not all of it.
  struct Case {
    std::string script;
    int line;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"at x press /A\n", 1, "the time after \"at\" must be a number"},
      {"# a comment\n\n   # another\nsometime press /A\n", 4, "a line must start with at, after or when"},
      {"at -1 end\n", 1, "must not be negative"},
      {"at 1\n", 1, "missing the action"},
      {"at 1 jump\n", 1, "unknown action \"jump\""},
      {"at 1 end now\n", 1, "unexpected \"now\" after the end action"},
      {"at 1 press Canvas\n", 1, "is not an object name"},
      {"at 1 press /A//B\n", 1, "is not a scene path"},
      {"at 1 press /A/#x\n", 1, "a child step is written /#i"},
      {"at 1 press @Nope\n", 1, "no component type \"Nope\" is registered"},
      {"at 1 press @GameManager.levelno\n", 1, "GameManager.levelno does not refer to an object"},
      {"at 1 press @GameManager.Levels\n", 1, "is an array: name an entry"},
      {"at 1 press @GameManager.Env[0]\n", 1, "GameManager.Env is not an array"},
      {"at 1 call Label.Nope\n", 1, "Label has no command \"Nope\""},
      {"at 1 call GameManager\n", 1, "expected TYPE.FUNCTION"},
      {"at 1 drive 2 0 0\n", 1, "the throttle must be between -1 and 1"},
      {"at 1 drive 1 0\n", 1, "missing the steering"},
      {"at 1 drive 1 0 0 -0.5\n", 1, "the handbrake must be between 0 and 1"},
      {"at 1 drive 1 0 0 1 0\n", 1, "unexpected \"0\" after the drive action"},
      {"at 1 enter Pick heading left\n", 1, "the heading must be a number"},
      {"at 1 place\n", 1, "missing the tag"},
      {"at 1 expect\n", 1, "missing what to expect"},
      {"at 1 expect visible /A\n", 1, "unknown expectation \"visible\""},
      {"at 1 expect label /A hello\n", 1, "the label text must be in double quotes"},
      {"at 1 expect label /A \"open\n", 1, "no closing"},
      {"at 1 expect value Label.nope 1\n", 1, "Label has no field \"nope\""},
      {"at 1 expect value Button.interactable 3\n", 1, "Button.interactable is a boolean"},
      {"at 1 expect value Rigidbody.mass heavy\n", 1, "Rigidbody.mass is a number"},
      {"at 1 expect value GameManager.Env 1\n", 1, "is not a number, boolean or string field"},
      {"at 1 expect store Cash lots\n", 1, "the stored value must be an integer"},
      {"at 1 expect anim /A Open maybe\n", 1, "the flag value must be true or false"},
      {"at 1 expect animator /A on\n", 1, "expected enabled or disabled"},
      {"at 1 expect audio /A loud\n", 1, "expected playing, paused or stopped"},
      {"at 1 expect interactable /A yes\n", 1, "must be true or false"},
      {"at 1 expect count Coin -1\n", 1, "the count must not be negative"},
      {"at 1 expect scene #1x\n", 1, "a build index is written #I"},
      {"at 1 expect image /A\n", 1, "missing the picture name"},
      {"at 1 expect kinematic /A yes\n", 1, "the kinematic switch must be true or false"},
      {"at 1 expect mover /A stopped\n", 1, "expected moving, paused or disabled, found \"stopped\""},
      {"at 1 expect mover @Nope moving\n", 1, "no component type \"Nope\" is registered"},
      {"at 1 expect engine running\n", 1, "expected on or off, found \"running\""},
      {"at 1 expect engine\n", 1, "missing on or off"},
      {"at 1 expect engine on now\n", 1, "unexpected \"now\" after the expect action"},
      {"at 1 expect log Stop\n", 1, "the log line must be in double quotes"},
      {"at 1 expect log\n", 1, "missing the log line"},
      {"when fancy /A end\n", 1, "unknown condition \"fancy\""},
      {"when value MenuManager.Level_num\n", 1, "missing the value"},
      // Checked against the build list once the content is known.
      {"at 0 end\nat 1 expect scene Nowhere\n", 2, "no scene \"Nowhere\" in the build list"},
      {"when scene Nowhere end\n", 1, "no scene \"Nowhere\" in the build list"},
      {"at 1 expect scene #9\n", 1, "the build list has no index 9"},
  };
  for (const Case& c : cases) {
    const Scratch s;
    // The trace is requested so that its absence can be checked below; without the option there
    // would be no file in either case.
    const RunResult r = runScript(s, c.script, {"--trace", s.path("trace.jsonl").string()});
    EXPECT_EQ(r.status, 2) << c.script;
    const std::string where = "scenario.txt: line " + std::to_string(c.line) + ": ";
    // Place and reason are searched for separately, because a message may have other words between
    // them, such as the quoted word it complains about.
    EXPECT_NE(r.err.find(where), std::string::npos) << c.script << "stderr: " << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.script << "stderr: " << r.err;
    // Nothing ran: no summary, no trace.
    EXPECT_EQ(r.out.find("result:"), std::string::npos) << r.out;
    // A trace file would mean that output was opened before the script had been checked.
    EXPECT_FALSE(std::filesystem::exists(s.path("trace.jsonl"))) << c.script;
  }
}

// Status 0 needs more than parsing here, since the expectations must also hold on the Board scene.
// After C++ unescaping, the label line reads "Hello, \"bus\"" in the script and stands for the
// text Hello, "bus". In the next line the first # belongs to the build index 2, and the second,
// standing alone after a space, starts a comment.
TEST(E2EScriptParse, CommentsBlanksAndQuotesAreAccepted) {
  const Scratch s;
  const RunResult r = runScript(s,
                                "# the board scene\n"
                                "\n"
                                "at 0 expect label /Canvas/Title \"Hello, \\\"bus\\\"\"   # quoted, with escapes\n"
                                "at 0 expect scene #2 # a build index is no comment\n"
                                "after 0 expect count Coin 2\n",
                                {"--scene", "Board"}, "0.1");
  EXPECT_EQ(r.status, 0) << r.err;
}

// Calls runBusgame directly because runScript takes the text of a script, while this test needs a
// path to a file that does not exist. Nothing writes missing.txt into the new Scratch.
TEST(E2EScriptParse, UnreadableScriptExitsTwo) {
  const Scratch s;
  const RunResult r = runBusgame({"run", "--content", fixtureContent().string(), "--data-dir",
                                  s.path("data").string(), "--script", s.path("missing.txt").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;
}
