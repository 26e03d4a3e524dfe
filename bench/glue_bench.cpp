// What the engine's own per-frame work costs when most of a scene stands
// still, as a level scene does: every level of a mode is in the scene, one is
// active, and its path movers' waypoints never move.
//
//   BM_FrameWithSwitchedOffLevels/N: ten levels of N updating components each,
//     nine switched off. Budget: within 1.5 x BM_ComponentUpdate/N (core_bench),
//     the same frame with only the active level in the scene.
//   BM_MoversOnStandingWaypoints/N/W: N path movers looping through W
//     standing waypoints each, one physics step a frame. Budget: standing
//     waypoints cost a step nothing, so /100/24 within 1.2 x /100/12.
//   BM_ParkedMovers/N: N movers parked at the ends of open paths. Budget: at
//     most BM_EmptyFrame plus 30 ns a mover.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/path/path_mover.h"

namespace {

constexpr double kFrame = 1.0 / 50;  // one physics step a frame

struct Ticker : bg::Component {
  BG_COMPONENT(Ticker)
 public:
  long count = 0;
  void Update() override { ++count; }
};

void BM_FrameWithSwitchedOffLevels(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bg::Engine e;
  std::vector<bg::GameObject*> levels;
  for (int level = 0; level < 10; ++level) {
    bg::GameObject& root = e.createObject("Level" + std::to_string(level));
    for (int i = 0; i < n; ++i) e.createObject("O", &root).addComponent<Ticker>();
    levels.push_back(&root);
  }
  e.frame(kFrame);  // every level wakes and starts once, as a scene's do
  for (int level = 1; level < 10; ++level) levels[level]->SetActive(false);
  for (auto _ : state) e.frame(kFrame);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithSwitchedOffLevels)->Arg(100)->Arg(1000);

// N movers over `points` standing waypoints each (open or looping paths).
void runMovers(benchmark::State& state, int points, bool loop, bool park) {
  const int n = static_cast<int>(state.range(0));
  bg::Engine e;
  for (int m = 0; m < n; ++m) {
    bg::GameObject& path = e.createObject("Path");
    bg::GameObject& car = e.createObject("Car");
    auto& mover = car.addComponent<bg::PathMover>();
    for (int k = 0; k < points; ++k) {
      bg::GameObject& w = e.createObject("W", &path);
      w.setLocalPosition({static_cast<float>(m * 10), 0, static_cast<float>(k * 5)});
      mover.waypoints.push_back(w.ref());
    }
    mover.loop = loop;
    mover.speed = 8;
  }
  e.frame(kFrame);
  if (park)
    for (int i = 0; i < 200; ++i) e.frame(kFrame);  // to the ends of the paths
  for (auto _ : state) e.frame(kFrame);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_MoversOnStandingWaypoints(benchmark::State& state) { runMovers(state, static_cast<int>(state.range(1)), true, false); }
BENCHMARK(BM_MoversOnStandingWaypoints)->Args({100, 12})->Args({100, 24});

void BM_ParkedMovers(benchmark::State& state) { runMovers(state, 4, false, true); }
BENCHMARK(BM_ParkedMovers)->Arg(100);

}  // namespace
