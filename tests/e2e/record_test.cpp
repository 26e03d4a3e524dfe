// Recorded play: `--record FILE` writes what the player did as a script, and
// `busgame run --script FILE` with the same start, seed and frame rate plays
// the same game again: a bot's level headless, and a scripted session in the
// window under Xvfb, each to the same summary, store and trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "e2e_support.h"

using namespace e2e;

namespace {

// The summary without the machine's figures (wall time and speed-up).
std::string outcome(const std::string& out) {
  const auto all = lines(out);
  const std::string last = all.empty() ? "" : all.back();
  return std::regex_replace(last, std::regex(R"( wall=.*$)"), "");
}

// The trace without the script lines (the two runs' scripts differ by design).
std::string withoutScriptLines(const std::string& trace) {
  std::string out;
  for (const std::string& l : lines(trace))
    if (l.find("\"ev\":\"script\"") == std::string::npos) out += l + "\n";
  return out;
}

std::vector<std::string> routeStart(const Scratch& s, const std::string& data, const std::string& trace) {
  return {"--mode", "route", "--level", "1", "--bus", "2", "--seed", "5", "--data-dir", s.path(data).string(),
          "--trace", s.path(trace).string(), "--quiet"};
}

void expectSameGame(const Scratch& s, const RunResult& recorded, const RunResult& replayed) {
  EXPECT_EQ(outcome(replayed.out), outcome(recorded.out));
  EXPECT_EQ(readFile(s.path("replay/progress.json")), readFile(s.path("rec/progress.json")));
  const std::string a = withoutScriptLines(readFile(s.path("rec.jsonl")));
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(withoutScriptLines(readFile(s.path("replay.jsonl"))), a) << "the replay's trace differs";
}

}  // namespace

TEST(E2ERecord, ABotLevelReplaysFromItsRecording) {
  const Scratch s;
  std::vector<std::string> rec{"run", "--bot", "--record", s.path("play.txt").string()};
  for (const std::string& a : routeStart(s, "rec", "rec.jsonl")) rec.push_back(a);
  const RunResult recorded = runBusgame(rec);
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  ASSERT_EQ(outcome(recorded.out).rfind("result: completed mode=route level=1 ", 0), 0u) << recorded.out;

  // What the bot did, as a person's actions: the skip button, the engine, the
  // door button, the pedals; and an end on the last frame.
  const std::string script = readFile(s.path("play.txt"));
  EXPECT_EQ(script.rfind("# Recorded play. Replay: busgame run --script FILE --mode route --level 1 --bus 2 --seed 5", 0), 0u)
      << script.substr(0, 200);
  for (const char* action : {"press /Canvas/InstructionPanal/Skip", " engine\n", " drive ", "end\n"})
    EXPECT_NE(script.find(action), std::string::npos) << action;

  std::vector<std::string> replay{"run", "--script", s.path("play.txt").string()};
  for (const std::string& a : routeStart(s, "replay", "replay.jsonl")) replay.push_back(a);
  const RunResult replayed = runBusgame(replay);
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  expectSameGame(s, recorded, replayed);
}

TEST(E2ERecord, ARecordingThatCannotBeWrittenStopsTheRun) {
  const Scratch s;
  const RunResult r = runBusgame({"run", "--scene", "Menu", "--record", s.path("no/such/dir/play.txt").string(),
                                  "--data-dir", s.path("data").string(), "--max-time", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot write the recording"), std::string::npos) << r.err;
}

#ifdef BUSGAME_HAVE_WINDOW
TEST(E2ERecord, AWindowSessionReplaysHeadless) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const Scratch s;
  // A short drive with the pause panel, the handbrake and a turn.
  const auto session = s.write("session.txt",
                               "at 0.5 press /Canvas/InstructionPanal/Skip\n"
                               "at 1 engine\n"
                               "after 0 drive 1 0 0\n"
                               "at 3 drive 0.5 0 0.3\n"
                               "at 4 drive 0 1 0 1\n"
                               "at 5 press /Canvas/Pause\n"
                               "at 5.5 press /Canvas/LevelPausedPanal/Resume\n"
                               "at 6 drive 1 0 -0.2\n"
                               "at 8 end\n");
  std::vector<std::string> play{"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", BUSGAME_EXE, "play", "--mute",
                                "--script", session.string(), "--record", s.path("play.txt").string()};
  for (const std::string& a : routeStart(s, "rec", "rec.jsonl")) play.push_back(a);
  const RunResult recorded = runProgram(play);
  ASSERT_EQ(recorded.status, 0) << "stdout:\n" << recorded.out << "\nstderr:\n" << recorded.err;

  std::vector<std::string> replay{"run", "--script", s.path("play.txt").string()};
  for (const std::string& a : routeStart(s, "replay", "replay.jsonl")) replay.push_back(a);
  const RunResult replayed = runBusgame(replay);
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(outcome(recorded.out).rfind("result: none mode=route level=1 game_time=7.500 real_time=8.000 ", 0), 0u)
      << recorded.out;
  expectSameGame(s, recorded, replayed);
  const std::string script = readFile(s.path("play.txt"));
  EXPECT_NE(script.find("drive 0 1 0 1\n"), std::string::npos) << "the handbrake is recorded";
}
#endif
