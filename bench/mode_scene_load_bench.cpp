// Loading each mode's scene of the game's content, in parts:
//
//   BM_ModeSceneParse/<mode>: the scene file's text to its document (the JSON
//     reader and the document builder), as a first load does.
//   BM_ModeSceneLoad/<mode>: the scene's objects made into a fresh engine with
//     the document already parsed, as a level restarted or entered again in
//     one process does (the documents are kept; see parsed_files.h).
//
// `file_kB` is the scene file's size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game_types.h"
#include "platform/content/loader.h"
#include "platform/content/source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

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

void BM_ModeSceneLoad(benchmark::State& state) {
  registerGameTypes();
  setLogSink([](std::string_view, LogKind) {});
  const auto file = kContent / kSceneFiles[state.range(0)];
  std::unique_ptr<Engine> e;
  for (auto _ : state) {
    state.PauseTiming();
    e.reset();
    e = std::make_unique<Engine>();
    installContent(*e, kContent);
    state.ResumeTiming();
    loadSceneFile(*e, file, kContent);
    benchmark::DoNotOptimize(e->roots().data());
  }
  e.reset();
  state.SetLabel(kModeNames[state.range(0)]);
}

}  // namespace

BENCHMARK(BM_ModeSceneParse)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModeSceneLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
