#pragma once
// Runs the built busgame executable for end-to-end tests: each run gets a
// fresh scratch directory (data dir, script, trace) and reports the exit
// status and both output streams.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int status = -1;  // exit status; -1 when the process did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// A scratch directory, removed with the object.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  // Writes a file in the scratch directory and returns its path.
  std::filesystem::path write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path dir_;
};

// Runs busgame with `args` (no shell involved).
RunResult runBusgame(const std::vector<std::string>& args);
// Runs a program (looked up on PATH unless the name has a slash) with its arguments.
RunResult runProgram(const std::vector<std::string>& command);

// The fixture content directory of the e2e tests.
std::filesystem::path fixtureContent();

// `busgame run` on the fixture content with a script, a scratch data dir and a
// short time limit, plus `extra` options.
RunResult runScript(const Scratch& s, const std::string& script, const std::vector<std::string>& extra = {},
                    const std::string& maxTime = "1");

std::string readFile(const std::filesystem::path& p);
std::vector<std::string> lines(const std::string& text);
// The last line of `text`, "" when there is none.
std::string lastLine(const std::string& text);
// Both output streams of a run, for a failure message.
std::string describe(const RunResult& r);

// The words of a quiet bot run of one level of `mode` with `bus`, keeping its
// store in `dataDir`, for at most `maxTime` seconds, with the bot tests' seed 7.
std::vector<std::string> botLevelArgs(const std::string& mode, int level, int bus, const std::filesystem::path& dataDir,
                                      const std::string& maxTime);

// The fields of a run's summary, its last line of standard output.
struct Summary {
  std::string result;  // "completed", "failed" or "none"; "" when there is no summary
  int level = -1;
  double gameTime = 0;
  double realTime = 0;
  double speedup = 0;
};
// The summary of a run in `mode`; empty (result "") when the last line is not
// a summary of that mode.
Summary summaryOf(const RunResult& r, const std::string& mode);

// The progress store a run left in `dataDir`: an empty object when there is
// no file, a discarded value when it does not parse.
nlohmann::json storeOf(const std::filesystem::path& dataDir);

// The events of a trace (one JSON object per line). Fails the test on a line
// that is not a JSON object.
std::vector<nlohmann::json> traceEvents(const std::string& text);
// The events of one kind, in order.
std::vector<nlohmann::json> eventsOf(const std::vector<nlohmann::json>& events, const std::string& kind);

}  // namespace e2e
