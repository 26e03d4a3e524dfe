// The command line of `busgame run`: options, start scene, summary line, exit
// statuses, and content that does not load.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "e2e_support.h"

using namespace e2e;

namespace {

// Starts with the subcommand, then points the program at the fixture content and at a data
// directory inside the test's own Scratch, so a progress store left by one test is not read by
// another. Two runs share a store when they are given the same Scratch.
std::vector<std::string> baseArgs(const Scratch& s) {
  return {"run", "--content", fixtureContent().string(), "--data-dir", s.path("data").string()};
}

// Puts the case's options after the base ones, so the last word of `extra` is also the last word
// of the command line. The result comes back unchecked; each caller judges status, stdout and
// stderr itself.
RunResult runWith(const Scratch& s, const std::vector<std::string>& extra) {
  auto args = baseArgs(s);
  args.insert(args.end(), extra.begin(), extra.end());
  return runBusgame(args);
}

}  // namespace

// Each row is one refused command line. Status 2 stands for a run that was refused, as opposed to
// the status 1 of a script whose expectations did not hold.
TEST(E2ECommandLine, BadOptionsExitTwoAndNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  // The lone "--max-time" row relies on runWith appending: nothing follows the option, so it has
  // no value to take. The "fly" row also gives --level, so that the complaint about a missing
  // level cannot come up in place of the one about the mode.
  const std::vector<Case> cases{
      {{"--bogus"}, "unknown option --bogus"},
      {{"--fps", "0"}, "--fps must be a positive number"},
      {{"--fps", "fast"}, "--fps must be a positive number"},
      {{"--max-time", "-1"}, "--max-time must be a positive number"},
      {{"--max-time"}, "--max-time needs a value"},
      {{"--seed", "-3"}, "--seed must be a non-negative integer"},
      {{"--mode", "fly", "--level", "0"}, "--mode must be route, challenge or stunt"},
      {{"--mode", "route"}, "--mode needs --level"},
      {{"--level", "2"}, "--level needs --mode"},
      {{"--bus", "1"}, "--bus needs --mode"},
      {{"--mode", "route", "--level", "x"}, "--level must be an integer"},
      {{"--scene", "Board", "--mode", "route", "--level", "0"}, "exclude each other"},
      {{"--quiet", "--quiet"}, "--quiet is given twice"},
      {{"--bot=yes"}, "--bot takes no value"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--scene", "Nowhere"}, "no scene \"Nowhere\" in the build list"},
      {{"--trace", "/nonexistent-dir/t.jsonl"}, "cannot write the trace to /nonexistent-dir/t.jsonl"},
  };
  for (const Case& c : cases) {
    // A fresh directory per case keeps the rows independent of each other and of their order.
    const Scratch s;
    const RunResult r = runWith(s, c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    // The expected text is searched for within stderr, so a row needs just the telling part of the
    // message.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << "stderr: " << r.err;
    EXPECT_EQ(r.out.find("result:"), std::string::npos) << "no run, so no summary: " << r.out;
  }
}

// Help must go to stdout with status 0. The options are looked up by name alone, so the wording
// around them may change freely, but a new option is covered only once it is added to the list
// here.
TEST(E2ECommandLine, HelpAndPlay) {
  const RunResult help = runBusgame({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--scene", "--mode", "--script", "--bot", "--trace", "--data-dir", "--seed", "--fps",
                             "--max-time", "--quiet", "--content"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // Whether this build has a window or not, a bad option of play is refused by name.
  const RunResult play = runBusgame({"play", "--bogus"});
  EXPECT_EQ(play.status, 2);
  EXPECT_NE(play.err.find("--bogus"), std::string::npos) << play.err;
}

// At 10 frames per second a frame lasts 0.1 s, so 1.5 s makes 15 frames, and both clocks read
// 1.500 because nothing changes the time scale. Starting with --scene selects no level, hence
// mode=none and level=-1.
TEST(E2ECommandLine, SummaryLineCountsFramesAndTime) {
  const Scratch s;
  const RunResult r = runWith(s, {"--scene", "Board", "--fps", "10", "--max-time", "1.5", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The wall time and the speed-ups depend on the machine, so the pattern fixes just their number
  // of decimals.
  const std::regex summary(
      R"(result: none mode=none level=-1 game_time=1\.500 real_time=1\.500 frames=15 wall=\d+\.\d{3} speedup=\d+\.\d game_speedup=\d+\.\d)");
  // regex_match must cover the whole line, so a field added to the summary or moved within it
  // fails here.
  EXPECT_TRUE(std::regex_match(lastLine(r.out), summary)) << r.out;
  EXPECT_EQ(lines(r.out).size(), 1u) << "--quiet prints the summary only: " << r.out;
}

// No option names a start, so the build list decides. Index and name are both checked at time 0,
// long before the loader opens the menu.
TEST(E2ECommandLine, WithoutSceneOrModeStartsAtBuildIndexZero) {
  const Scratch s;
  const RunResult r = runScript(s, "at 0 expect scene #0\nat 0 expect scene Loader\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

// The level (1) and the bus (3) differ on purpose of the check: if the two were swapped, Level_num
// and Carnum would both show it. The expectations run at time 0, so the selection must be in place
// when the scene starts. The exit status carries their outcome.
TEST(E2ECommandLine, ModeSetsTheSelectionAndLoadsTheModeScene) {
  const Scratch s;
  const RunResult r = runScript(s,
                                "at 0 expect scene SampleScene\n"
                                "at 0 expect value MenuManager.Level_num 1\n"
                                "at 0 expect value MenuManager.Carnum 3\n"
                                "at 0 expect value GameManager.levelno 1\n"
                                "at 0 expect material /Bus/Body Gold\n",
                                {"--mode", "route", "--level", "1", "--bus", "3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(lastLine(r.out).find("result: none mode=route level=1 "), std::string::npos) << r.out;
}

// The script shows the panels by calling the game's own functions, so no driving is needed. The
// last row calls nothing and must report "none".
TEST(E2ECommandLine, ResultReportsTheLevelPanelTheLaterOneWinning) {
  struct Case {
    std::string script;
    std::string result;
  };
  const std::vector<Case> cases{
      {"at 0.1 call GameManager.LevelComp\n", "completed"},
      {"at 0.1 call GameManager.LevelFailed\n", "failed"},
      // Both panels shown (the level restarted in between): the later one decides.
      {"at 0.1 call GameManager.LevelFailed\nat 0.2 call GameManager.GameMangerUIFunc Restart\n"
       "at 0.3 call GameManager.LevelComp\n",
       "completed"},
      {"at 0.1 call GameManager.LevelComp\nat 0.2 call GameManager.GameMangerUIFunc Restart\n"
       "at 0.3 call GameManager.LevelFailed\n",
       "failed"},
      {"", "none"},
  };
  for (const Case& c : cases) {
    const Scratch s;
    // The limit of 0.5 s leaves room for the latest call, at 0.3 s. Without --bot the run goes on
    // to that limit after a panel is shown.
    const RunResult r = runScript(s, c.script, {"--mode", "route", "--level", "0", "--quiet"}, "0.5");
    EXPECT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match only at the start of the line, which makes it a starts-with
    // test.
    EXPECT_EQ(lastLine(r.out).rfind("result: " + c.result + " mode=route level=0 ", 0), 0u) << c.script << r.out;
  }
}

// The script completes the level at 0.5 s, so the bot does not have to drive it. The run then ends
// at 0.5 + 2 = 2.5 s, far below the 30 s limit, which shows that the panel ended it and not the
// time.
TEST(E2ECommandLine, BotRunOfALevelEndsTwoSecondsAfterThePanel) {
  const Scratch s;
  const RunResult r =
      runScript(s, "at 0.5 call GameManager.LevelComp\n", {"--mode", "route", "--level", "0", "--bot"}, "30");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(lastLine(r.out).find("result: completed mode=route level=0 "), std::string::npos) << r.out;
  EXPECT_NE(lastLine(r.out).find(" real_time=2.500 "), std::string::npos) << r.out;
}

// Both runs use the same Scratch and so the same data directory. The first completes level 0. The
// second opens Board, completes nothing, and must find 5000 in the store at time 0.
TEST(E2ECommandLine, DataDirKeepsTheStoreBetweenRuns) {
  const Scratch s;
  ASSERT_EQ(runScript(s, "at 0.1 call GameManager.LevelComp\n", {"--mode", "route", "--level", "0"}, "0.3").status, 0);
  EXPECT_TRUE(std::filesystem::exists(s.path("data") / "progress.json"));
  const RunResult again = runScript(s, "at 0 expect store Cash 5000\n", {"--scene", "Board"}, "0.1");
  EXPECT_EQ(again.status, 0) << again.err;
}

// Covers three moments at which loading can fail: the start scene, a scene opened during the run,
// and the build list itself. Each must end with status 2 and name the file.
TEST(E2ECommandLine, ContentThatDoesNotLoadExitsTwoNamingTheFile) {
  {
    // A scene file with an unknown field: named with the place in it.
    const Scratch s;
    const RunResult r = runWith(s, {"--scene", "Broken", "--max-time", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("scenes/broken.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("txet"), std::string::npos) << r.err;
  }
  {
    // A scene the game itself loads later (the loader opens the menu after
    // 7 s) fails the same way, mid-run, after the summary of what ran.
    const Scratch s;
    // This content directory is built by hand: a working loader copied from the fixture beside a
    // menu that cannot load. The build list therefore names both files without the "scenes/"
    // folder.
    s.write("content/build.json",
            R"({"scenes": [{"name": "Loader", "file": "loader.json"}, {"name": "Menu", "file": "menu.json"}]})");
    s.write("content/loader.json", readFile(fixtureContent() / "scenes/loader.json"));
    // Valid JSON, but with a component type that does not exist, so the failure comes from
    // building the scene and not from parsing.
    s.write("content/menu.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Nope"}]}]})");
    // The 8 s limit must stay above the loader's 7 s, or the run would end before the menu is
    // opened.
    const RunResult r = runBusgame({"run", "--content", s.path("content").string(), "--data-dir",
                                    s.path("data").string(), "--max-time", "8", "--fps", "10"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("menu.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nope"), std::string::npos) << r.err;
    EXPECT_NE(lastLine(r.out).find("result: none"), std::string::npos) << r.out;
  }
  {
    // A build list that does not parse.
    const Scratch s;
    // The value after "file" is missing on the second line of the text, which is the line the
    // message must give.
    s.write("content/build.json", "{\"scenes\": [\n  {\"name\": \"A\", \"file\": }\n]}\n");
    const RunResult r = runBusgame({"run", "--content", s.path("content").string(), "--data-dir",
                                    s.path("data").string(), "--max-time", "0.1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("build.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
  }
}

// Collects the fields of all types into one map and then checks samples that differ in kind: an
// array, a static reference, a number with limits and a list with a maximum size.
TEST(E2ESchema, ListsEveryRegisteredTypeWithItsFieldsTypesAndLimits) {
  const RunResult r = runBusgame({"schema"});
  ASSERT_EQ(r.status, 0) << r.err;
  // With exceptions turned off, output that is not JSON gives a discarded value. The is_object
  // check then fails and prints the start of the output, where a throw would hide it.
  const nlohmann::json schema = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(schema.is_object()) << r.out.substr(0, 200);
  std::map<std::string, nlohmann::json> fields;  // "Type.field" -> its entry
  for (const auto& t : schema["types"])
    for (const auto& f : t["fields"]) fields[t["name"].get<std::string>() + "." + f["name"].get<std::string>()] = f;
  // The whole entry is compared, so an extra key fails as well as a missing one; the order of keys
  // does not matter. A field absent from the schema reads as null from the map and fails too.
  EXPECT_EQ(fields["GameManager.Levels"],
            (nlohmann::json{{"name", "Levels"}, {"kind", "Object"}, {"type", "Object"}, {"array", true},
                            {"indexedBy", "MenuManager.Level_num"}}));
  EXPECT_EQ(fields["GameManager.Instance"],
            (nlohmann::json{{"name", "Instance"}, {"kind", "Component"}, {"type", "GameManager"}, {"static", true}}));
  EXPECT_EQ(fields["BusVehicle.topSpeedKmh"], (nlohmann::json{{"name", "topSpeedKmh"}, {"kind", "Float"}, {"type", "Float"},
                                                               {"min", 0.0}, {"minOpen", true}, {"max", 1000.0}}));
  // The default of 0 makes an entry without "maxEntries" fail the comparison.
  EXPECT_EQ(fields["BusVehicle.wheels"].value("maxEntries", 0), 16);
  EXPECT_EQ(fields["GameManager1.SkyBoxes"].value("type", ""), "Material");
  EXPECT_EQ(runBusgame({"schema", "--bogus"}).status, 2);
}
