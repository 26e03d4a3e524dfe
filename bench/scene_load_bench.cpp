// BM_SceneLoad/N: a generated scene file of N objects with components (a few
// plain fields each, references to other objects and components, some of them
// forward), parsed and created into a fresh engine per iteration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "platform/content/loader.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"

using namespace bg;

namespace {

class BenchMover : public Component {
  BG_COMPONENT(BenchMover)
 public:
  float speed = 0;
  int32_t lane = 0;
  Vec3 offset{0, 0, 0};
  std::string label;
  Ref<GameObject> next;
  static void Reflect(TypeBuilder<BenchMover>& t) {
    t.field("speed", &BenchMover::speed)
        .field("lane", &BenchMover::lane)
        .field("offset", &BenchMover::offset)
        .field("label", &BenchMover::label)
        .field("next", &BenchMover::next);
  }
};

class BenchLink : public Component {
  BG_COMPONENT(BenchLink)
 public:
  Ref<BenchMover> mover;
  List<TransformRef> points;
  bool armed = false;
  static void Reflect(TypeBuilder<BenchLink>& t) {
    t.field("mover", &BenchLink::mover).field("points", &BenchLink::points).field("armed", &BenchLink::armed);
  }
};

// N objects as groups of ten: a root with nine children. Every object has a
// BenchMover whose "next" names the following object (forward); every third
// has a BenchLink back to an earlier group's mover and two transform points.
std::filesystem::path writeScene(int count) {
  Registry::instance().add<BenchMover>();
  Registry::instance().add<BenchLink>();
  using nlohmann::json;
  auto pathOf = [](int i) {
    const int group = i / 10, k = i % 10;
    std::string p = "/G" + std::to_string(group);
    if (k) p += "/C" + std::to_string(k);
    return p;
  };
  json objects = json::array();
  for (int g = 0; g * 10 < count; ++g) {
    json root;
    for (int k = 0; k < 10 && g * 10 + k < count; ++k) {
      const int i = g * 10 + k;
      json o{{"name", k ? "C" + std::to_string(k) : "G" + std::to_string(g)},
             {"position", {i * 0.5, 0, k}},
             {"rotation", {0, k * 10, 0}}};
      json comps = json::array();
      comps.push_back({{"type", "BenchMover"},
                       {"speed", 1.5 + k},
                       {"lane", k},
                       {"offset", {1, 2, 3}},
                       {"label", "obj" + std::to_string(i)},
                       {"next", pathOf((i + 1) % count)}});
      if (i % 3 == 0)
        comps.push_back({{"type", "BenchLink"},
                         {"mover", pathOf(i / 2)},
                         {"points", {pathOf(i), pathOf((i + 7) % count)}},
                         {"armed", true}});
      o["components"] = comps;
      if (k == 0)
        root = o;
      else
        root["children"].push_back(o);
    }
    objects.push_back(root);
  }
  const auto dir = std::filesystem::temp_directory_path() / ("busgame_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "scene.json";
  std::ofstream(file) << json{{"objects", objects}}.dump();
  return file;
}

void BM_SceneLoad(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const auto file = writeScene(count);
  const auto dir = file.parent_path();
  state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  std::unique_ptr<Engine> e;
  for (auto _ : state) {
    state.PauseTiming();
    e.reset();
    e = std::make_unique<Engine>();
    state.ResumeTiming();
    loadSceneFile(*e, file, dir);
    benchmark::DoNotOptimize(e->roots().data());
  }
  e.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_SceneLoad)->Arg(5000)->Unit(benchmark::kMillisecond);
