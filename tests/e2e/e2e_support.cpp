/*
 * Runs the game executable as a child process and turns what it leaves behind into values a test
 * can compare. A scripted run goes from runScript through runBusgame to runProgram, which waits
 * for the child and returns its exit status and captured text. The parsing helpers then work on
 * that text, on the trace or on the progress file in the data directory, so they are called once
 * the run is over. Scratch owns the files on disk, and they last only as long as it does.
 */
#include "e2e_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace e2e {

Scratch::Scratch() {
  std::string templ = (std::filesystem::temp_directory_path() / "busgame-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so templ holds the real directory name only after this
  // call.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = templ;
}

Scratch::~Scratch() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

std::filesystem::path Scratch::write(const std::string& name, const std::string& text) const {
  const auto p = dir_ / name;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the text is written out before a
  // child process opens the file.
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // A final newline adds no empty entry, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
  // and "b".
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string lastLine(const std::string& text) {
  const auto all = lines(text);
  return all.empty() ? "" : all.back();
}

std::vector<std::string> botLevelArgs(const std::string& mode, int level, int bus, const std::filesystem::path& dataDir,
                                      const std::string& maxTime) {
  return {"run",   "--bot", "--mode",   mode,    "--level", std::to_string(level), "--bus", std::to_string(bus),
          "--data-dir", dataDir.string(), "--max-time", maxTime, "--seed", "7", "--quiet"};
}

std::string describe(const RunResult& r) { return "stdout:\n" + r.out + "\nstderr:\n" + r.err; }

Summary summaryOf(const RunResult& r, const std::string& mode) {
  static const std::regex line(
      R"(^result: (\w+) mode=(\w+) level=(-?\d+) game_time=([\d.]+) real_time=([\d.]+) frames=\d+ wall=[\d.]+ speedup=([\d.]+) game_speedup=[\d.]+$)");
  std::smatch m;
  const std::string last = lastLine(r.out);
  // The matches point into last, which is why it is a named string that outlives them. A missing
  // summary or another mode gives a default Summary.
  if (!std::regex_match(last, m, line) || m[2] != mode) return {};
  return {m[1], std::stoi(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6])};
}

nlohmann::json storeOf(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "progress.json");
  if (!in) return nlohmann::json::object();
  // With exceptions off, malformed JSON comes back as a discarded value, while an absent file
  // gives an empty object.
  return nlohmann::json::parse(in, nullptr, false);
}

std::vector<nlohmann::json> traceEvents(const std::string& text) {
  std::vector<nlohmann::json> out;
  for (const std::string& l : lines(text)) {
    nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    EXPECT_TRUE(j.is_object()) << "not a JSON object: " << l;
    if (j.is_object()) out.push_back(std::move(j));
  }
  return out;
}

std::vector<nlohmann::json> eventsOf(const std::vector<nlohmann::json>& events, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& e : events)
    if (e.value("ev", "") == kind) out.push_back(e);
  return out;
}

RunResult runBusgame(const std::vector<std::string>& args) {
  std::vector<std::string> command{BUSGAME_EXE};
  command.insert(command.end(), args.begin(), args.end());
  return runProgram(command);
}

RunResult runProgram(const std::vector<std::string>& command) {
  // Output goes to files, not pipes, so a chatty run can never block on a full pipe.
  const Scratch io;
  const std::string outPath = io.path("stdout").string(), errPath = io.path("stderr").string();
  std::vector<std::string> argvStrings = command;
  std::vector<char*> argv;
  // These pointers refer into argvStrings, which must stay unchanged until execvp has used them.
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output copied
    // from the parent.
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  RunResult r;
  // A child ended by a signal reports -1, which no normal exit status (0 to 255) can equal.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

std::filesystem::path fixtureContent() { return std::filesystem::path(BUSGAME_TEST_DATA) / "e2e" / "content"; }

RunResult runScript(const Scratch& s, const std::string& script, const std::vector<std::string>& extra,
                    const std::string& maxTime) {
  // A second call with the same Scratch overwrites the script but keeps the data directory, so it
  // starts from the store the first run left.
  const auto file = s.write("scenario.txt", script);
  std::vector<std::string> args{"run",          "--content",  fixtureContent().string(),
                                "--data-dir",   s.path("data").string(),
                                "--script",     file.string(), "--max-time", maxTime};
  args.insert(args.end(), extra.begin(), extra.end());
  return runBusgame(args);
}

}  // namespace e2e
