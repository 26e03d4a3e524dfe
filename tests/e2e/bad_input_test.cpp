// Hostile input to `busgame run`: content, scripts, command-line values and
// progress stores that are broken in the ways a careless hand or a damaged
// disk breaks them. Each is answered with an exit status and a message that
// says where and what, and the player's progress file is left byte for byte
// as it was.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/store/store.h"

using namespace e2e;

namespace {

// Compared byte for byte after a run, so even saving the same values in another layout would count
// as a change.
const std::string kProgress = "{\n  \"Cash\": 700,\n  \"LevelsUnlocked\": 4\n}\n";

std::filesystem::path gameContent() { return BUSGAME_CONTENT_DIR; }

// A copy of the game's content in the scratch directory, to break.
std::filesystem::path copyContent(const Scratch& s) {
  // Every case breaks its own copy. Editing the shared content directory would spoil the other
  // cases.
  const auto dir = s.path("content");
  std::filesystem::copy(gameContent(), dir, std::filesystem::copy_options::recursive);
  return dir;
}

// Replaces the first `from` in a content file.
void patch(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = readFile(file);
  const size_t at = text.find(from);
  // Fails the test when the content no longer holds the text, instead of running on an unbroken
  // file. The assertion returns from this function alone, so the calling setup still goes on.
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  text.replace(at, from.size(), to);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // game opens it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// All closers are alike, so they can be collected in the same pass as the openers. A depth of 2
// gives {"objects": [{"name": "N", "children": [{"name": "N", "children": []}]}]}.
std::string nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += R"({"name": "N", "children": [)";
    close += "]}";
  }
  return R"({"objects": [)" + open + close + "]}";
}

// One row of the table. The setup is a function, so nothing is written until its own test runs and
// hands it a fresh scratch directory.
struct BadInput {
  const char* label;
  // Prepares the scratch directory and returns the options after "run".
  std::function<std::vector<std::string>(const Scratch&)> setup;
  // 2 where the input is refused, 0 where the run goes on and merely warns. The progress file is
  // compared only for a status other than 0.
  int status;
  std::string says;  // on standard error
};

std::vector<std::string> withContent(const std::filesystem::path& content, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--content", content.string()};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Route level 0 of the game's content (or a broken copy), briefly.
std::vector<std::string> routeLevel(const std::string& level, const std::string& bus = "0") {
  // Keep --bot last: the case with the unknown command word removes it with pop_back.
  return {"--mode", "route", "--level", level, "--bus", bus, "--bot"};
}

std::vector<std::string> withScript(const Scratch& s, const std::string& text) {
  return {"--script", s.write("s.script", text).string()};
}

const BadInput kCases[] = {
    {"number overflow in a scene",
     [](const Scratch& s) {
       // 1e400 is well-formed JSON but beyond the largest double, about 1.8e308, so the syntax
       // passes and the range check must catch it. The place counts from 0, so the second
       // coordinate is /position/1.
       const auto c = copyContent(s);
       std::ofstream(c / "scenes/loader.json") << R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})";
       return withContent(c);
     },
     2, "scenes/loader.json: /objects/0/position/1: number 1e400 is out of range"},
    {"number overflow in a prefab",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       std::ofstream(c / "scenes/loader.json") << R"({"objects": [{"prefab": "prefabs/crate.json"}]})";
       // The scene itself is sound. The message must name the prefab file that holds the number,
       // not the scene that includes it.
       std::ofstream(c / "prefabs/crate.json") << R"({"name": "Crate", "rotation": [1e999, 0, 0]})";
       return withContent(c);
     },
     2, "prefabs/crate.json: /rotation/0: number 1e999 is out of range"},
    {"number overflow in the asset list",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       // The old value becomes the value of a new key, so the file stays valid JSON: "duration": 5
       // would turn into "duration": 1e400, "x": 5. The first match belongs to the first clip,
       // hence /clips/0.
       patch(c / "assets.json", "\"duration\": ", "\"duration\": 1e400, \"x\": ");
       return withContent(c);
     },
     2, "assets.json: /clips/0/duration: number 1e400 is out of range"},
    {"number overflow in the build list",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       // The first brace opens the root object, so the new key lands at the top level and its
       // place is /n.
       patch(c / "build.json", "{", R"({"n": 1e400, )");
       return withContent(c);
     },
     2, "build.json: /n: number 1e400 is out of range"},
    {"objects nested too deep",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       // The expected text is just the beginning of the reported place, so the test does not fix
       // the depth at which the loader gives up.
       std::ofstream(c / "scenes/loader.json") << nested(20000);
       return withContent(c);
     },
     2, "scenes/loader.json: /objects/0/children/0/children/0"},
    {"prefabs including each other without end",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       std::ofstream(c / "scenes/loader.json") << R"({"objects": [{"prefab": "prefabs/p0.json"}]})";
       // A chain, not a loop: p0 includes p1, and so on up to p99, which names a p100 that does
       // not exist. The limit of 16 has to stop the loading long before that gap is reached.
       for (int i = 0; i < 100; ++i)
         std::ofstream(c / ("prefabs/p" + std::to_string(i) + ".json"))
             << R"({"prefab": "prefabs/p)" << i + 1 << R"(.json"})";
       return withContent(c);
     },
     2, "prefabs include each other more than 16 deep"},
    {"repeated key in a scene",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       // Many JSON parsers accept a repeated key and keep one of the values, which would hide the
       // contradiction.
       std::ofstream(c / "scenes/loader.json") << R"({"objects": [{"name": "A", "active": true, "active": false}]})";
       return withContent(c);
     },
     2, "scenes/loader.json: /objects/0/active: key \"active\" appears twice in one object"},
    {"build list naming a missing scene",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       std::filesystem::remove(c / "scenes/sample_scene2.json");
       return withContent(c);
     },
     2, "build.json: /scenes/4/file: no scene file \"scenes/sample_scene2.json\" in the content directory"},
    {"scene file that is a directory",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       // The file has to go first, because a directory cannot be created where a regular file
       // stands.
       std::filesystem::remove(c / "scenes/menu.json");
       std::filesystem::create_directory(c / "scenes/menu.json");
       return withContent(c);
     },
     2, "build.json: /scenes/1/file: \"scenes/menu.json\" is not a regular file"},
    {"bus of no mass",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       // The expected place stops after /objects/, so adding or moving objects in the scene does
       // not break this case.
       patch(c / "scenes/sample_scene.json", R"("mass": 10000)", R"("mass": 0)");
       return withContent(c, routeLevel("0"));
     },
     2, "scenes/sample_scene.json: /objects/"},
    {"level beyond the content", [](const Scratch&) { return routeLevel("10"); }, 2,
     "MenuManager.Level_num is 10, but this list has 10 entries (0 to 9)"},
    {"negative level", [](const Scratch&) { return routeLevel("-1"); }, 2, "MenuManager.Level_num is -1"},
    {"challenge level beyond the content",
     [](const Scratch&) { return std::vector<std::string>{"--mode", "challenge", "--level", "10", "--bot"}; }, 2,
     "MenuManager.Level_num1 is 10, but this list has 10 entries (0 to 9)"},
    {"stunt level beyond the content",
     [](const Scratch&) { return std::vector<std::string>{"--mode", "stunt", "--level", "10", "--bot"}; }, 2,
     "MenuManager.Level_num2 is 10, but this list has 10 entries (0 to 9)"},
    {"stunt bus beyond the content",
     [](const Scratch&) { return std::vector<std::string>{"--mode", "stunt", "--level", "0", "--bus", "3", "--bot"}; },
     2, "MenuManager.Carnum is 3, but this list has 3 entries (0 to 2)"},
    {"bus beyond the content", [](const Scratch&) { return routeLevel("0", "4"); }, 2,
     "MenuManager.Carnum is 4, but this list has 4 entries (0 to 3)"},
    {"endless run", [](const Scratch&) { return std::vector<std::string>{"--max-time", "1e308"}; }, 2,
     "--max-time must be at most 1000000 seconds"},
    {"frame of hours", [](const Scratch&) { return std::vector<std::string>{"--fps", "0.0001"}; }, 2,
     "--fps must be between 1 and 10000"},
    {"heading beyond a turn", [](const Scratch& s) { return withScript(s, "at 0 enter Pick heading 1e300\n"); }, 2,
     "line 1: the heading must be between -360 and 360 degrees"},
    {"script that is a FIFO",
     [](const Scratch& s) {
       // Opening a FIFO for reading blocks until a writer comes, and none does here. The file type
       // must be known before the open, or the run would hang.
       const auto f = s.path("fifo.script");
       ::mkfifo(f.c_str(), 0644);
       return std::vector<std::string>{"--script", f.string()};
     },
     2, "fifo.script is a FIFO, not a regular file"},
    {"script that is a link to /dev/zero",
     [](const Scratch& s) {
       const auto f = s.path("zero.script");
       // /dev/zero never reaches an end of file, so reading the whole script would not finish. The
       // message names the link but reports what it leads to.
       std::filesystem::create_symlink("/dev/zero", f);
       return std::vector<std::string>{"--script", f.string()};
     },
     2, "zero.script is a device, not a regular file"},
    {"trace written over the progress file",
     [](const Scratch& s) { return std::vector<std::string>{"--trace", s.path("data/progress.json").string()}; }, 2,
     "that is the progress store's own file"},
    {"recording written over the lock",
     [](const Scratch& s) { return std::vector<std::string>{"--record", s.path("data/progress.lock").string()}; }, 2,
     "that is the progress store's own file"},
    {"lock file that is a directory",
     [](const Scratch& s) {
       // The data directory already exists at this point, because the test body creates it before
       // calling the setup.
       std::filesystem::create_directory(s.path("data/progress.lock"));
       return routeLevel("0");
     },
     2, "cannot lock the data directory"},
    {"lock file that is a dangling link",
     [](const Scratch& s) {
       // Opening a dangling link with permission to create would make a file at its target, so the
       // link itself has to be refused.
       std::filesystem::create_symlink("gone", s.path("data/progress.lock"));
       return routeLevel("0");
     },
     2, "progress.lock is a symbolic link"},
    {"NUL inside a content path",
     [](const Scratch& s) {
       const auto c = copyContent(s);
       std::ofstream(c / "scenes/loader.json") << R"({"objects": [{"prefab": "..\u0000x"}]})";
       return withContent(c);
     },
     2, "scenes/loader.json: /objects/0/prefab: file path \"..?x\" holds the control character \\x00"},
    {"text that is not UTF-8 in a traced script",
     [](const Scratch& s) {
       // The bytes ff and fe cannot occur in UTF-8. The run must survive them both in its warning
       // and in the JSON trace, which has to be valid text.
       auto args = withScript(s, "at 0.1 call MenuManager.MainMenuFunc \"\xff\xfe\"\nat 0.2 end\n");
       args.insert(args.end(), {"--scene", "Menu", "--trace", s.path("t.jsonl").string()});
       return args;
     },
     0, "does nothing with the word"},
    {"command word the function does not know",
     [](const Scratch& s) {
       auto args = routeLevel("0");
       // Without the bot the script is the sole driver, and its misspelt word brings a warning
       // listing the known ones while the run goes on.
       args.pop_back();  // no bot
       auto script = withScript(s, "at 0.5 call GameManager.GameMangerUIFunc Skipp\nat 1 end\n");
       args.insert(args.end(), script.begin(), script.end());
       return args;
     },
     0, "line 1: GameManager.GameMangerUIFunc does nothing with the word \"Skipp\" (it knows Restart, Menu, Pause"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

// The data directory and its progress file are made before the setup runs, because some cases
// plant a broken lock in that directory. The options of the case follow the common ones.
TEST_P(BadInputs, AreAnsweredWithAStatusAndAPlaceAndLoseNothing) {
  const BadInput& c = GetParam();
  const Scratch s;
  std::filesystem::create_directories(s.path("data"));
  s.write("data/progress.json", kProgress);
  std::vector<std::string> args{"run", "--data-dir", s.path("data").string()};
  const auto extra = c.setup(s);
  args.insert(args.end(), extra.begin(), extra.end());
  const RunResult r = runBusgame(args);
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_NE(r.err.find(c.says), std::string::npos) << "stderr:\n" << r.err;
  // An unexpected exception could also end with a message and a status, so its generic wording is
  // ruled out separately.
  EXPECT_EQ(r.err.find("internal error"), std::string::npos) << r.err;
  if (c.status != 0) {
    EXPECT_EQ(readFile(s.path("data/progress.json")), kProgress);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadInputs, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.label;
  // Test names may hold letters, digits and underscores, so "bus of no mass" becomes
  // bus_of_no_mass. Labels must still differ after this, as duplicate names are rejected.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A second process on a data directory in use stops before it reads or writes
// anything there.
TEST(E2EStoreGuard, ASecondProcessOnTheDataDirectoryIsRefused) {
  const Scratch s;
  const auto data = s.path("data");
  std::filesystem::create_directories(data);
  s.write("data/progress.json", kProgress);
  // The child writes one byte once it holds the store. Waiting for it keeps the game from starting
  // before the directory is in use.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::close(ready[0]);
    try {
      // Stays alive while the child sleeps in pause, so the directory is held until the parent
      // kills it. The child leaves through _exit and so never returns into the test runner.
      bg::Store held(data);
      (void)!::write(ready[1], "x", 1);
      ::pause();
    } catch (...) {
    }
    ::_exit(3);
  }
  ::close(ready[1]);
  char byte;
  // If the child fails to open the store it exits without writing. With the parent's own write end
  // closed, the read then returns 0 and the test fails instead of hanging.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  const RunResult r = runBusgame({"run", "--data-dir", data.string(), "--mode", "route", "--level", "0", "--bot",
                                  "--quiet"});
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("the data directory " + data.string() + " is in use by another busgame process"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(readFile(data / "progress.json"), kProgress);
  // No result line means that the level was never played, not just that its outcome went unsaved.
  EXPECT_EQ(r.out.find("result:"), std::string::npos);
}

// Stores that are odd but hold nothing to lose, or hold whole numbers written
// another way: the run goes on and the progress is what it was.
TEST(E2EStoreGuard, OddStoresAreKeptAndTheRunGoesOn) {
  struct Case {
    const char* label;
    std::function<void(const std::filesystem::path&)> make;
    const char* expect;
  };
  // The first store writes whole numbers as 5000.0 and 2e0, which must read as 5000 and 2. The
  // other two cannot be read as files and must act like a store without the key, neither blocking
  // nor reading on forever.
  const std::vector<Case> cases{
      {"whole numbers with a fraction",
       [](const std::filesystem::path& f) { std::ofstream(f) << R"({"Cash": 5000.0, "LevelsUnlocked": 2e0})"; },
       "expect store Cash 5000\nexpect store LevelsUnlocked 2\n"},
      {"a FIFO", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0644); }, "expect nostore Cash\n"},
      {"a link to /dev/zero", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); },
       "expect nostore Cash\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Scratch s;
    std::filesystem::create_directories(s.path("data"));
    c.make(s.path("data/progress.json"));
    std::string text;
    // Turns each expectation into a timed script line, such as "at 0.1 expect store Cash 5000", so
    // the check happens inside the running game.
    for (const std::string& line : lines(c.expect)) text += "at 0.1 " + line + "\n";
    const auto script = s.write("s.script", text);
    // The script has no end command, so the time limit ends the run, well after the checks at 0.1
    // s.
    const RunResult r = runBusgame({"run", "--data-dir", s.path("data").string(), "--script", script.string(),
                                    "--max-time", "0.5", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

// A store from other content or edited by hand holds numbers no screen can
// show: they read as the nearest one that can, with a warning, and the store
// keeps what it had.
TEST(E2EStoreGuard, ValuesOutsideWhatTheMenuShowsReadAsTheNearest) {
  const Scratch s;
  std::filesystem::create_directories(s.path("data"));
  const std::string stored = "{\n  \"Cars_no\": 7,\n  \"LevelsUnlocked\": -1\n}\n";
  s.write("data/progress.json", stored);
  // The menu must work with bus 3 while the store still says 7, so the script checks both. It then
  // opens level 0 to show that the corrected values can be played with.
  const auto script = s.write("s.script",
                              "when scene Menu press /Canvas/MainCanvas/Play\n"
                              "after 0 press /Canvas/ModePanal/M1\n"
                              "after 0.1 expect value MenuManager.CarIndex 3\n"
                              "after 0 expect store Cars_no 7\n"
                              "after 0 call MenuManager.Level 0\n"
                              "after 0 expect active /Canvas/Loading\n"
                              "after 0 end\n");
  const RunResult r = runBusgame({"run", "--scene", "Menu", "--data-dir", s.path("data").string(), "--script",
                                  script.string(), "--max-time", "5"});
  EXPECT_EQ(r.status, 0) << describe(r);
  EXPECT_NE(r.err.find("progress key Cars_no holds 7, outside 0..3; read as 3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("progress key LevelsUnlocked holds -1"), std::string::npos) << r.err;
  // Read from the file after the run: the nearest value is used for display and not written back.
  EXPECT_EQ(storeOf(s.path("data"))["Cars_no"], 7);
}

// Two campaigns on one directory whose lock cannot be taken would interleave
// their saves: neither starts, and the progress is as it was.
TEST(E2EStoreGuard, CampaignsOnADirectoryWhoseLockCannotBeOpenedDoNotStart) {
  const Scratch s;
  // Also creates the data directory as the parent. A directory in the lock's place cannot be
  // opened as a lock file.
  std::filesystem::create_directories(s.path("data/progress.lock"));
  s.write("data/progress.json", kProgress);
  // The second run shows that the first left nothing behind that would let a later one start.
  for (int i = 0; i < 2; ++i) {
    const RunResult r = runBusgame({"run", "--bot", "--data-dir", s.path("data").string(), "--quiet"});
    EXPECT_EQ(r.status, 2) << describe(r);
    EXPECT_NE(r.err.find("progress.lock is a directory"), std::string::npos) << r.err;
  }
  EXPECT_EQ(readFile(s.path("data/progress.json")), kProgress);
}

// A level won where nothing can be saved must not end like a good run.
TEST(E2EStoreGuard, ARunWhoseProgressWasNotSavedEndsWithAnError) {
  const Scratch s;
  // A regular file in the path makes creating the directory fail for any user, whereas a
  // permission bit would not stop root.
  s.write("blocker", "a file where the data directory's parent should be");
  const RunResult r = runBusgame({"run", "--mode", "route", "--level", "0", "--bot", "--data-dir",
                                  s.path("blocker/busgame").string(), "--quiet"});
  EXPECT_EQ(r.status, 2) << describe(r);
  EXPECT_NE(r.err.find("progress could not be saved: cannot create the data directory"), std::string::npos) << r.err;
  // The level is still reported as completed on standard output; the loss shows in the exit status
  // and on standard error.
  EXPECT_NE(lastLine(r.out).find("result: completed"), std::string::npos) << r.out;
}

TEST(E2EOutputs, ATraceHoldsWhateverBytesAScriptLineHas) {
  const Scratch s;
  const auto script = s.write("s.script", "at 0.1 call MenuManager.MainMenuFunc \"\xff\xfe\"\nat 0.2 end\n");
  const RunResult r = runBusgame({"run", "--scene", "Menu", "--data-dir", s.path("data").string(), "--script",
                                  script.string(), "--trace", s.path("t.jsonl").string(), "--quiet"});
  EXPECT_EQ(r.status, 0) << describe(r);
  bool seen = false;
  // The bytes ef bf bd are U+FFFD, the replacement character, in UTF-8. Finding it shows that the
  // bad bytes were replaced and the line was not dropped.
  for (const nlohmann::json& e : traceEvents(readFile(s.path("t.jsonl"))))
    if (e.value("ev", "") == "script") seen = seen || e.value("action", "").find("\xef\xbf\xbd") != std::string::npos;
  EXPECT_TRUE(seen) << "the line's text, with its bad bytes replaced";
}

TEST(E2EOutputs, ATraceReaderThatStopsReadingEndsTheRunQuietly) {
  const Scratch s;
  // In the command $0 is the game and $1 the data directory. head leaves after one line, so later
  // writes meet a closed pipe. PIPESTATUS[0] gives the game's own status instead of head's; death
  // by SIGPIPE would show as 128 + 13 = 141.
  const RunResult r = runProgram(
      {"bash", "-c",
       "\"$0\" run --mode route --level 0 --bot --data-dir \"$1\" --trace - | head -1 >/dev/null; "
       "exit ${PIPESTATUS[0]}",
       BUSGAME_EXE, s.path("data").string()});
  EXPECT_EQ(r.status, 0) << describe(r);
}

}  // namespace
