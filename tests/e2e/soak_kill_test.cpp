// Long-run and crash safety of whole bot runs on the game's content.
//
// Soak: route levels played one after the other in one process, each started
// again from the menu by script, must win every time and keep the memory peak
// flat. Kill: bot runs killed at random moments, each carrying on from what the
// last one left, must always leave a progress file that is whole and is the
// state before or after some completed level, never one lost or torn.
//
// Sizes come from the environment, so CI can bound them and a longer run is
// one variable away: BUSGAME_SOAK_LEVELS (default 1000), BUSGAME_KILLS
// (default 300).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "platform/core/sanitizer.h"
#include "platform/store/store_format.h"

using namespace e2e;

namespace {

constexpr bool kSanitized = bg::kAddressSanitized;

int envCount(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Starts busgame with `args`, output to `out` (standard error too).
pid_t spawn(const std::vector<std::string>& args, const std::filesystem::path& out) {
  std::vector<std::string> argvStrings{BUSGAME_EXE};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) ::_exit(126);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

struct Ended {
  int status = -1;  // exit status, or -1 when killed
  long peakKb = 0;  // the process's peak resident memory
};

Ended await(pid_t pid) {
  int wstatus = 0;
  rusage usage{};
  ::wait4(pid, &wstatus, 0, &usage);
  return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1, usage.ru_maxrss};
}

// `levels` route levels, through the menu as a player goes: the first from the
// main panel, each next one from the level panel that "Next" returns to, the
// ten levels in turn (each win opens the next). The bot drives the levels.
std::string soakScript(int levels) {
  std::string s =
      "when scene Menu press /Canvas/MainCanvas/Play\n"
      "after 0 press /Canvas/ModePanal/M1\n"
      "after 0 press /Canvas/CarSelection/Select\n";
  for (int i = 0; i < levels; ++i) {
    const std::string level = std::to_string(i % 10);
    if (i > 0) s += "when scene Menu expect active @MenuManager.LevelPanel\n";
    s += "after 0.1 press /Canvas/LevelPanel/" + level + "\n";
    s += "when active @GameManager.LevelCompeletePanal expect value GameManager.levelno " + level + "\n";
    s += i + 1 < levels ? "after 0.5 press /Canvas/LevelCompeletePanal/Next\n" : "after 0 end\n";
  }
  return s;
}

// The process's memory peak so far (VmHWM), in kB; 0 once it is gone.
long peakSoFar(pid_t pid) {
  const std::string status = readFile("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("VmHWM:");
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

TEST(E2ESoak, RouteLevelsPlayedInOneProcessKeepTheMemoryPeakFlat) {
  const int levels = envCount("BUSGAME_SOAK_LEVELS", 1000);
  const Scratch s;
  const auto script = s.write("soak.script", soakScript(levels));
  const pid_t pid = spawn({"run", "--bot", "--script", script.string(), "--data-dir",
                           s.path("data").string(), "--max-time", "1000000", "--seed", "3", "--quiet"},
                          s.path("soak.out"));
  // The peak as the run goes on, sampled from outside: one process, one
  // script, so only what the levels themselves keep can raise it.
  std::vector<long> peaks;
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
    if (const long kb = peakSoFar(pid)) peaks.push_back(kb);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << readFile(s.path("soak.out"));
  // Every level was won (each win pays 5000) and every expectation held.
  const auto store = bg::parseProgress(readFile(s.path("data/progress.json"))).entries;
  EXPECT_EQ(store.count("Cash") ? store.at("Cash") : 0, 5000 * levels);
  EXPECT_EQ(store.count("LevelsUnlocked") ? store.at("LevelsUnlocked") : 0, std::min(levels, 10));
  ASSERT_GE(peaks.size(), 10u) << "the run was too short to sample";
  const long early = peaks[peaks.size() / 10], late = peaks.back();
  std::printf("soak: %d levels, memory peak %ld kB after a tenth of the run, %ld kB at the end (%+.1f%%)\n", levels,
              early, late, 100.0 * (late - early) / early);
  ::testing::Test::RecordProperty("peak_kb_early", std::to_string(early));
  ::testing::Test::RecordProperty("peak_kb_end", std::to_string(late));
  // The sanitizers hold freed memory back on purpose; their leak check at
  // exit stands in for the peak there.
  if (!kSanitized) {
    EXPECT_LE(late, early * 105 / 100) << "the memory peak grows with the levels";
  }
}

// What a progress file after k wins of route level 0 holds.
bool validState(const std::map<std::string, int32_t>& e, int32_t& cash) {
  auto get = [&](const char* k) { return e.count(k) ? e.at(k) : 0; };
  cash = get("Cash");
  if (cash % 5000 != 0 || cash < 0) return false;
  if (get("LevelsUnlocked") != (cash > 0 ? 1 : 0)) return false;
  for (const auto& [key, value] : e)
    if (key != "Cash" && key != "LevelsUnlocked") return false;
  return true;
}

TEST(E2EKill, BotRunsKilledAtRandomLeaveAnEarlierOrLaterWholeStore) {
  const int kills = envCount("BUSGAME_KILLS", 300);
  const Scratch s;
  const auto data = s.path("data");
  const std::vector<std::string> args{"run", "--mode", "route", "--level", "0", "--bot", "--data-dir", data.string(),
                                      "--seed", "5", "--quiet"};
  // How long a whole run takes here, so the kills spread over all of it,
  // start-up, play, the win's save and the save at quit.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(await(spawn(args, s.path("first.out"))).status, 0) << readFile(s.path("first.out"));
  const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int32_t cash = 0;
  ASSERT_TRUE(validState(bg::parseProgress(readFile(data / "progress.json")).entries, cash));
  ASSERT_EQ(cash, 5000);

  std::mt19937 rng(20261224);
  std::uniform_real_distribution<double> when(0, 1.2 * runSeconds);
  int killedMidRun = 0, finished = 0;
  for (int i = 0; i < kills; ++i) {
    SCOPED_TRACE("kill " + std::to_string(i));
    const pid_t pid = spawn(args, s.path("run.out"));
    std::this_thread::sleep_for(std::chrono::duration<double>(when(rng)));
    ::kill(pid, SIGKILL);
    const Ended end = await(pid);
    if (end.status == -1)
      ++killedMidRun;
    else if (end.status == 0)
      ++finished;
    else
      FAIL() << "run ended with " << end.status << ": " << readFile(s.path("run.out"));

    const bg::ParsedProgress now = bg::parseProgress(readFile(data / "progress.json"));
    ASSERT_EQ(now.error, "") << "a torn or emptied progress file";
    int32_t nowCash = 0;
    ASSERT_TRUE(validState(now.entries, nowCash)) << "a state no run writes";
    ASSERT_GE(nowCash, cash) << "a win was lost";
    ASSERT_LE(nowCash, cash + 5000) << "one run won twice";
    cash = nowCash;
    // A killed save may leave its temporary file; the next start removes it.
    int temporaries = 0;
    for (const auto& e : std::filesystem::directory_iterator(data))
      temporaries += e.path().filename().string().rfind("progress.json.tmp", 0) == 0;
    ASSERT_LE(temporaries, 1) << "temporary files pile up";
  }
  for (const auto& e : std::filesystem::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  std::printf("kill: %d runs killed mid-run, %d finished first, %d wins kept\n", killedMidRun, finished, cash / 5000);
  ::testing::Test::RecordProperty("killed", std::to_string(killedMidRun));
  EXPECT_GE(killedMidRun, kills / 2);
}

}  // namespace
