// Loading each mode's scene of the game's content, in parts:
//
//   BM_ModeSceneParse/<mode>: the scene file's text to its document (the JSON
//     reader and the document builder), as a first load does.
//   BM_ModeSceneRead/<mode>: the parsed document read into the scene's
//     blueprint (every key, type and field name checked, prefab instances
//     expanded and overridden), as a first load does before making objects.
//   BM_ModeSceneLoad/<mode>/<level>: the scene's objects made into a fresh
//     engine with the document already parsed, as a level restarted or
//     entered again in one process does (the documents are kept; see
//     parsed_files.h). The level the selection picks is built; the other
//     levels' subtrees wait, checked, to be built when reached.
//   BM_ModeSceneLoadAll/<mode>: the same load, then every waiting subtree
//     built, as loading made everything before levels waited.
//
// `file_kB` is the scene file's size; `objects` the objects made.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game_types.h"
#include "platform/content/loader.h"
#include "platform/content/parsed_files.h"
#include "platform/content/scene_file.h"
#include "platform/content/source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "progress/level_selection.h"

using namespace bg;

namespace {

const std::filesystem::path kContent = BUSGAME_CONTENT_DIR;
const char* const kSceneFiles[] = {"scenes/sample_scene.json", "scenes/sample_scene1.json",
                                   "scenes/sample_scene2.json"};
const char* const kModeNames[] = {"route", "challenge", "stunt"};

void BM_ModeSceneParse(benchmark::State& state) {
  const auto file = kContent / kSceneFiles[state.range(0)];
  const std::string text = content::readContentText(file, file.string());
  for (auto _ : state) {
    content::SourceFile parsed;
    parsed.name = kSceneFiles[state.range(0)];
    content::parseJsonText(text, parsed);
    benchmark::DoNotOptimize(parsed.doc.size());
  }
  state.SetLabel(kModeNames[state.range(0)]);
  state.counters["file_kB"] = static_cast<double>(text.size()) / 1024.0;
}

void BM_ModeSceneRead(benchmark::State& state) {
  registerGameTypes();
  const char* name = kSceneFiles[state.range(0)];
  const std::shared_ptr<const content::SourceFile> scene = content::parsedFile(kContent / name, name);
  size_t objects = 0;
  for (auto _ : state) {
    content::PointerArena steps;
    std::deque<content::Node> nodes;
    content::BlueprintReader reader(kContent, steps, nodes);
    benchmark::DoNotOptimize(reader.readScene(*scene).data());
    objects = nodes.size();
  }
  state.SetLabel(kModeNames[state.range(0)]);
  state.counters["objects"] = static_cast<double>(objects);
}

void selectLevel(int mode, int level) {
  int32_t* selection[] = {&LevelSelection::Level_num, &LevelSelection::Level_num1, &LevelSelection::Level_num2};
  *selection[mode] = level;
}

// Builds every waiting subtree under `o`.
void buildAll(GameObject& o) {
  for (GameObject* child : o.children()) buildAll(*child);
}

size_t objectCount(const Engine& e) {
  size_t n = 0;
  e.forEachObject([&](GameObject&) { ++n; });
  return n;
}

void loadScene(benchmark::State& state, int mode, int level, bool all) {
  registerGameTypes();
  setLogSink([](std::string_view, LogKind) {});
  selectLevel(mode, level);
  const auto file = kContent / kSceneFiles[mode];
  std::unique_ptr<Engine> e;
  for (auto _ : state) {
    state.PauseTiming();
    e.reset();
    e = std::make_unique<Engine>();
    installContent(*e, kContent);
    state.ResumeTiming();
    loadSceneFile(*e, file, kContent);
    if (all)
      for (GameObject* root : std::vector<GameObject*>(e->roots())) buildAll(*root);
    benchmark::DoNotOptimize(e->roots().data());
  }
  state.counters["objects"] = static_cast<double>(objectCount(*e));
  e.reset();
  selectLevel(mode, 0);
  state.SetLabel(kModeNames[mode]);
}

void BM_ModeSceneLoad(benchmark::State& state) {
  loadScene(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), false);
}

void BM_ModeSceneLoadAll(benchmark::State& state) { loadScene(state, static_cast<int>(state.range(0)), 0, true); }

}  // namespace

BENCHMARK(BM_ModeSceneParse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeSceneRead)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeSceneLoad)->ArgsProduct({{0, 1, 2}, {0, 9}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeSceneLoadAll)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
