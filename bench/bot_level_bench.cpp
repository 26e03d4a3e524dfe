// Whole headless bot runs, in-process, so that the process's own start-up
// (loading, linking, static set-up) is left out and what is left is ours:
//
//   BM_BotLevel/<mode>/<level>: the bot plays the level from content install to
//     the end of the run, as `busgame run --bot --mode M --level L --seed 7`
//     does. `speedup` is simulated real time over CPU time (the store's file
//     syncs make wall time noisy); `sim_s` is the simulated length of the run.
//   BM_BotLevelStartUp/<mode>/<level>: the same run cut to its first frame:
//     content install, scene load and one frame, the part of the above that is
//     start-up.
//
// A mode whose scene this content does not have is skipped with a message.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "run/headless_run.h"
#include "run/run_options.h"

using namespace bg;

namespace {

// Levels per mode in the game's content.
struct ModeLevels {
  GameMode mode;
  int levels;
};
constexpr ModeLevels kModes[] = {{GameMode::Route, 10}, {GameMode::Challenge, 10}, {GameMode::Stunt, 10}};

std::filesystem::path scratchDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("busgame_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// The runner prints its summary on standard output; a benchmark's output must
// stay its table, so the summary goes to a file for the time of the run and
// is read back from there.
class CapturedStdout {
 public:
  explicit CapturedStdout(const std::filesystem::path& file) : file_(file) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    if (!std::freopen(file.c_str(), "w", stdout)) saved_ = -1;
  }
  ~CapturedStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

 private:
  std::filesystem::path file_;
  int saved_ = -1;
};

// The summary's real_time (simulated seconds), or -1 when there is none.
double simulatedSeconds(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (line.rfind("result: ", 0) == 0) last = line;
  const auto at = last.find(" real_time=");
  return at == std::string::npos ? -1 : std::stod(last.substr(at + 11));
}

void runLevel(benchmark::State& state, double maxTime) {
  const ModeLevels& m = kModes[state.range(0)];
  RunOptions o;
  o.mode = m.mode;
  o.level = static_cast<int>(state.range(1));
  o.bus = 0;
  o.bot = true;
  o.seed = 7;
  o.quiet = true;
  o.maxTime = maxTime;
  o.dataDir = scratchDir() / "data";
  const auto out = scratchDir() / "summary.txt";
  double simulated = 0;
  for (auto _ : state) {
    // Each run starts from an empty store, as the end-to-end tests do.
    std::filesystem::remove_all(*o.dataDir);
    int status;
    {
      const CapturedStdout capture(out);
      status = runHeadless(o);
    }
    const double s = simulatedSeconds(out);
    if (status != kRunOk || s < 0) {
      state.SkipWithError(("the run did not finish (status " + std::to_string(status) +
                           "); is this mode's scene in the content?")
                              .c_str());
      break;
    }
    simulated += s;
  }
  state.counters["sim_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
  state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void BM_BotLevel(benchmark::State& state) { runLevel(state, 900); }
void BM_BotLevelStartUp(benchmark::State& state) { runLevel(state, 1.0 / 60); }

void everyLevel(benchmark::internal::Benchmark* b) {
  b->ArgNames({"mode", "level"});
  for (int i = 0; i < int(std::size(kModes)); ++i)
    for (int l = 0; l < kModes[i].levels; ++l) b->Args({i, l});
}

}  // namespace

BENCHMARK(BM_BotLevel)->Apply(everyLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BotLevelStartUp)->Apply(everyLevel)->Unit(benchmark::kMillisecond);
