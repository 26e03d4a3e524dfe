// Frame time of the window under Xvfb with Mesa's software renderer at
// 1280x720: `busgame play` free-running for a fixed number of frames in the
// menu and in a route, challenge and stunt level, each frame a full one (game
// step, 3D view, screens, swap). The aim is at least 60 frames per second on
// two cores: run it as `taskset -c 0,1 ./build/busgame_window_bench`.
// Each iteration's time is the steady frame time that busgame reports after
// its first second (loading and warm-up left out). The route level is also
// run in a 320x180 window: what it still costs there is not the pixels but
// the game step, the scene walk, the draw calls and the vertices. And once
// with the bot driving it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

namespace {

constexpr int kFrames = 600;

// Runs the session and returns its steady frame time in seconds, or a negative number.
double frameSeconds(const std::string& start) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "busgame_window_bench";
  const std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' " BUSGAME_EXE " play " + start +
                              " --frames " + std::to_string(kFrames) + " --mute --quiet --verbose --seed 1 --data-dir " +
                              data.string() + " 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  std::smatch m;
  static const std::regex steady(R"(steady frame time ([\d.]+) ms)");
  if (!std::regex_search(out, m, steady)) {
    std::fprintf(stderr, "%s\n", out.c_str());
    return -1;
  }
  return std::stod(m[1]) / 1000;
}

void BM_WindowFrame(benchmark::State& state, const char* start) {
  for (auto _ : state) {
    const double s = frameSeconds(start);
    if (s < 0) {
      state.SkipWithError("busgame play did not run (is xvfb-run installed?)");
      return;
    }
    state.SetIterationTime(s);
    state.counters["fps"] = 1 / s;
  }
}

BENCHMARK_CAPTURE(BM_WindowFrame, Menu, "--scene Menu")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, RouteLevel, "--mode route --level 1")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The bot driving the route: the view moves down the streets, so what stands
// in front of what changes every frame.
BENCHMARK_CAPTURE(BM_WindowFrame, RouteLevelDriving, "--mode route --level 1 --bot")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, RouteLevelFewPixels, "--mode route --level 1 --size 320x180")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, ChallengeLevel, "--mode challenge --level 0")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrame, StuntLevel, "--mode stunt --level 0")
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
