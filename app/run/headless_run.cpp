// The headless run: a scene or a mode's level stepped at the fixed frame rate
// under a script, the bot or the campaign, with its trace and summary.
//
// Index of sections
//   script files        reading a script, warning of unknown words, its scenes
//   the start scene     the selection values a mode's level sets, the scene it opens
//   ScopedSystem        a system added for the length of a scope
//   store and summary   a trace aimed at the store refused; the replay hint, the
//                       campaign's result, the timing fields
//   HeadlessRun         start (content, store, trace, driver), step, finish
//   runHeadless         the whole run in one call, optionally drawn by a view
#include "headless_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "bot/bot.h"
#include "bot/campaign.h"
#include "console.h"
#include "game_types.h"
#include "level_watch.h"
#include "recorder.h"
#include "platform/app/services.h"
#include "platform/core/error.h"
#include "platform/core/sanitizer.h"
#include "platform/content/loader.h"
#include "platform/content/registry.h"
#include "platform/store/atomic_file.h"
#include "platform/store/progress_store.h"
#include "registry_vocabulary.h"
#include "run_trace.h"
#include "script_parser.h"
#include "script_runner.h"

namespace bg {

namespace {

// Something the run cannot start with; the message says what and where.
struct StartError {
  std::string message;
};

// Scripts are written by hand or by a recorder: a few thousand lines at most.
constexpr size_t kMaxScriptBytes = 16u << 20;

std::string readScriptFile(const std::filesystem::path& file) {
  std::string text, error;
  switch (readWholeFile(file, text, error, kMaxScriptBytes)) {
    case ReadResult::Ok:
      return text;
    case ReadResult::Missing:
      throw StartError{"cannot read the script " + file.string() + ": no such file"};
    default:
      throw StartError{"cannot read the script: " + error};
  }
}

// A command word the function does not act on does nothing, as a button with
// that word would: worth a warning before the run, not a refusal.
void warnUnknownWords(const script::Script& s, const std::filesystem::path& file, const Console& console) {
  for (const script::Line& l : s.lines) {
    const auto* call = std::get_if<script::CallCommand>(&l.action);
    if (!call) continue;
    const TypeInfo* type = Registry::instance().find(call->type);
    const CommandInfo* command = type ? type->command(call->function) : nullptr;
    if (!command || command->words.empty() || command->arg != CommandInfo::Arg::String) continue;
    if (std::find(command->words.begin(), command->words.end(), call->argument) != command->words.end()) continue;
    std::string known;
    for (const std::string& w : command->words) known += (known.empty() ? "" : ", ") + w;
    console.warning(file.string() + ": line " + std::to_string(l.number) + ": " + call->type + "." + call->function +
                    " does nothing with the word \"" + call->argument + "\" (it knows " + known + ")");
  }
}

int sceneIndex(const Engine& engine, const std::string& name) {
  const auto& list = engine.buildList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string sceneNames(const Engine& engine) {
  std::string out;
  for (const SceneEntry& s : engine.buildList()) out += (out.empty() ? "" : ", ") + s.name;
  return out.empty() ? "(none)" : out;
}

// Scene names in a script can only be checked once the build list is known.
void checkScriptScenes(const script::Script& s, const Engine& engine) {
  auto check = [&](int line, const std::string& name) {
    if (sceneIndex(engine, name) < 0)
      throw script::ScriptError(line, "no scene \"" + name + "\" in the build list (" + sceneNames(engine) + ")");
  };
  for (const script::Line& l : s.lines) {
    if (l.condition)
      if (const auto* c = std::get_if<script::CondScene>(&*l.condition)) check(l.number, c->name);
    if (const auto* e = std::get_if<script::Expectation>(&l.action))
      if (const auto* scene = std::get_if<script::ExpectScene>(e)) {
        if (scene->name)
          check(l.number, *scene->name);
        else if (static_cast<size_t>(scene->index) >= engine.buildList().size())
          throw script::ScriptError(l.number, "the build list has no index " + std::to_string(scene->index));
      }
  }
}

// Sets a static integer of MenuManager through the registry, as the menu would.
void setSelection(const std::string& field, int value) {
  const TypeInfo* menu = Registry::instance().find("MenuManager");
  if (!menu) throw StartError{"--mode needs the game's MenuManager type, which this build does not register"};
  const FieldInfo* f = menu->field(field);
  if (!f || !f->isStatic || f->isArray || f->kind != FieldKind::Int)
    throw StartError{"--mode: MenuManager has no static integer " + field};
  *static_cast<int32_t*>(f->address(nullptr)) = value;
}

int startScene(const Engine& engine, const RunOptions& o) {
  std::string name;
  if (o.scene) {
    name = *o.scene;
  } else if (o.mode) {
    setSelection(modeInfo(*o.mode).selection, o.level);
    setSelection("Carnum", o.bus);
    name = modeScene(*o.mode);
  } else {
    if (engine.buildList().empty()) throw StartError{"the build list is empty"};
    return 0;
  }
  const int index = sceneIndex(engine, name);
  if (index < 0) throw StartError{"no scene \"" + name + "\" in the build list (" + sceneNames(engine) + ")"};
  return index;
}

// Adds a system for the length of a scope.
class ScopedSystem {
 public:
  ScopedSystem(Engine& e, System* s) : engine_(e), system_(s) {
    if (s) e.addSystem(s);
  }
  ~ScopedSystem() {
    if (system_) engine_.removeSystem(system_);
  }
  ScopedSystem(const ScopedSystem&) = delete;
  ScopedSystem& operator=(const ScopedSystem&) = delete;

 private:
  Engine& engine_;
  System* system_;
};

// Whether `file` names the store's progress file (or the file it links to)
// or its lock in `dataDir`: writing a trace there would destroy the progress.
bool isStoreFile(const std::filesystem::path& file, const std::filesystem::path& dataDir) {
  std::error_code ec;
  const std::filesystem::path out = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
  for (const char* name : {"progress.json", "progress.lock"}) {
    const std::filesystem::path own = dataDir / name;
    std::error_code e1, e2;
    if (std::filesystem::equivalent(file, own, e1) && !e1) return true;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(own, e2), e2);
    if (!e2 && !out.empty() && out == canonical) return true;
  }
  return false;
}

// How to replay a recording: the run's start options, seed and frame rate.
std::string replayHint(const RunOptions& o) {
  std::string s = "busgame run --script FILE";
  if (o.scene) s += " --scene " + *o.scene;
  if (o.mode) s += std::string(" --mode ") + modeName(*o.mode) + " --level " + std::to_string(o.level) + " --bus " + std::to_string(o.bus);
  char rest[96];
  std::snprintf(rest, sizeof rest, " --seed %llu --fps %g --max-time %g", static_cast<unsigned long long>(o.seed),
                o.fps, o.maxTime);
  s += rest;
  if (o.contentDir != BUSGAME_CONTENT_DIR) s += " --content " + o.contentDir.string();
  return s + " --data-dir DIR (a copy of the store as the session began)";
}

// The campaign's result: completed when every level of every mode it could
// play is complete, failed when it gave up, none when the time ran out first.
const char* campaignResult(const Campaign& c) {
  if (c.allComplete()) return "completed";
  return c.gaveUp() ? "failed" : "none";
}

// The summary up to its frame count: what happened, read before the store closes.
std::string summaryHead(const RunOptions& o, const Engine& engine, LevelWatch::Result result,
                        const Campaign* campaign) {
  const Time& t = engine.time();
  char buf[256];
  std::snprintf(buf, sizeof buf, "result: %s mode=%s level=%d game_time=%.3f real_time=%.3f frames=%llu",
                campaign ? campaignResult(*campaign) : resultName(result),
                campaign ? "campaign" : o.mode ? modeName(*o.mode) : "none", o.mode ? o.level : -1, t.time,
                t.unscaledTime, static_cast<unsigned long long>(t.frameCount));
  return buf;
}

// How long it took: `wall` is the whole process so far (or, in a process that
// runs the game as a part, the whole run); `speedup` is real time over it and
// `game_speedup` game time over it (they differ where the game runs slowed).
std::string summaryTimes(const Engine& engine, double wall) {
  const Time& t = engine.time();
  char buf[128];
  const double w = std::max(wall, 1e-6);
  std::snprintf(buf, sizeof buf, " wall=%.3f speedup=%.1f game_speedup=%.1f", wall, t.unscaledTime / w, t.time / w);
  return buf;
}

}  // namespace

// Everything a run holds between its frames, in the order it is made (and
// torn down in reverse).
struct HeadlessRun::State {
  State(const RunOptions& options, FrameView* v)
      : o(options), console(options.quiet, options.trace && *options.trace == "-"), view(v) {}
  ~State() {
    // The systems leave the engine before what they point to goes.
    systems.clear();
  }
  const RunOptions o;
  const Console console;
  FrameView* view;
  script::Script script;
  Engine engine;
  int startIndex = 0;
  std::unique_ptr<RunTrace> trace;
  std::unique_ptr<Recorder> recorder;
  AppServices* app = nullptr;
  GameLog gameLog;
  std::unique_ptr<RunLog> log;
  Store* store = nullptr;
  std::unique_ptr<StoreFlusher> flusher;
  std::unique_ptr<ScriptRunner> runner;
  std::unique_ptr<Campaign> campaign;
  std::unique_ptr<BotPlayer> bot;
  std::unique_ptr<LevelWatch> watch;
  std::unique_ptr<PoseTrace> poses;
  std::vector<std::unique_ptr<ScopedSystem>> systems;
  enum class Phase { Ready, Running, Over, Finished } phase = Phase::Ready;
  int status = kRunOk;
  double frameTime = 1.0 / 60;
  uint64_t frames = 0, framesDone = 0;
  std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now();
};

HeadlessRun::HeadlessRun(const RunOptions& options, FrameView* view)
    : s_(std::make_unique<State>(options, view)) {}

HeadlessRun::~HeadlessRun() = default;

bool HeadlessRun::start() {
  State& s = *s_;
  const RunOptions& o = s.o;
  const Console& console = s.console;
  Engine& engine = s.engine;
  s.phase = State::Phase::Finished;  // until the run is under way, finish() has nothing to end
  registerGameTypes();
  installGameHooks();

  // Everything that can be wrong with the input is found before the first frame.
  try {
    if (o.script) {
      const std::string text = readScriptFile(*o.script);
      try {
        s.script = script::parseScript(text, RegistryVocabulary{});
      } catch (const script::ScriptError& e) {
        throw StartError{o.script->string() + ": " + e.what()};
      }
    }
    installContent(engine, o.contentDir);
    if (o.script) {
      try {
        checkScriptScenes(s.script, engine);
      } catch (const script::ScriptError& e) {
        throw StartError{o.script->string() + ": " + e.what()};
      }
      warnUnknownWords(s.script, *o.script, console);
    }
    s.startIndex = startScene(engine, o);
  } catch (const StartError& e) {
    console.error(e.message);
    s.status = kRunBadInput;
    return false;
  } catch (const LoadError& e) {
    console.error(e.what());
    s.status = kRunBadInput;
    return false;
  }

  s.app = &AppServices::instance();
  s.app->launchBrowser = false;
  engine.random().reseed(o.seed);
  s.log = std::make_unique<RunLog>(engine, console, s.gameLog);
  // The lock comes first: a second run on a busy directory must not touch
  // the first run's trace, nor an output path the store itself.
  const std::filesystem::path dataDir = o.dataDir ? *o.dataDir : DefaultDataDir();
  std::vector<std::pair<const char*, std::filesystem::path>> outputs;
  if (o.trace && *o.trace != "-") outputs.emplace_back("--trace", *o.trace);
  if (o.record) outputs.emplace_back("--record", *o.record);
  for (const auto& [flag, file] : outputs)
    if (isStoreFile(file, dataDir)) {
      console.error(std::string(flag) + " " + file.string() + ": that is the progress store's own file in " +
                    dataDir.string() + "; write the output elsewhere");
      s.status = kRunBadInput;
      return false;
    }
  try {
    s.store = &openProgressStore(dataDir);
  } catch (const StoreError& e) {
    // The progress file is left as it is; nothing runs without it.
    console.error(e.what());
    if (s.view) s.view->startFailed(e.what());
    s.status = kRunBadInput;
    return false;
  }
  if (o.trace) {
    std::string error;
    s.trace = RunTrace::open(engine, *o.trace, error);
    if (!s.trace) {
      console.error(error);
      closeProgressStore();
      s.status = kRunBadInput;
      return false;
    }
  }
  if (o.record) {
    std::string error;
    s.recorder = Recorder::open(engine, *o.record, replayHint(o), error);
    if (!s.recorder) {
      console.error(error);
      closeProgressStore();
      s.status = kRunBadInput;
      return false;
    }
  }
  traceStoreWrites(engine, *s.store);

  s.flusher = std::make_unique<StoreFlusher>();
  s.runner = std::make_unique<ScriptRunner>(engine, std::move(s.script), console, s.gameLog);
  if (o.campaign())
    s.campaign = std::make_unique<Campaign>([&console](const std::string& line) { console.report(line); });
  if (o.bot) s.bot = std::make_unique<BotPlayer>(engine, s.campaign.get());
  s.watch = std::make_unique<LevelWatch>(engine);
  if (o.tracePoses) s.poses = std::make_unique<PoseTrace>(engine);
  // Script lines act before the bot in the input step, so a script can
  // stage a situation that the bot then meets. A recording opens the input
  // step before all of them and closes it after the window's player.
  auto add = [&](System* system) { s.systems.push_back(std::make_unique<ScopedSystem>(engine, system)); };
  add(s.recorder ? &s.recorder->start() : nullptr);
  add(s.runner.get());
  add(s.bot.get());
  add(s.watch.get());
  add(s.flusher.get());
  add(s.poses.get());
  if (s.view) s.view->begin(engine);
  add(s.recorder.get());
  engine.LoadScene(s.startIndex);

  s.frameTime = 1.0 / o.fps;
  s.frames = static_cast<uint64_t>(std::ceil(o.maxTime * o.fps - 1e-9));
  s.phase = s.frames > 0 ? State::Phase::Running : State::Phase::Over;
  return true;
}

bool HeadlessRun::step() {
  State& s = *s_;
  if (s.phase != State::Phase::Running) return false;
  const RunOptions& o = s.o;
  Engine& engine = s.engine;
  bool more = true;
  try {
    engine.frame(s.frameTime);
    ++s.framesDone;
    if (s.view && !s.view->frameDone(engine)) more = false;
    if (s.runner->endRequested() || s.app->quitRequested()) more = false;
    if (s.trace && s.trace->readerGone()) more = false;
    if (more && !s.store->Lost().empty()) {
      // Another process owns the directory now; going on would only lose more.
      s.console.error(s.store->Lost());
      s.status = kRunBadInput;
      more = false;
    }
    // A bot run of a level ends a little after its outcome is on screen,
    // unless the bot took it away again (a stunt run continued after a fall).
    const LevelWatch& watch = *s.watch;
    if (o.bot && o.mode && watch.result() != LevelWatch::Result::None && watch.resultShown() &&
        engine.time().unscaledTime + 1e-6 >= watch.shownAt() + 2.0)
      more = false;
    if (s.framesDone >= s.frames) more = false;
  } catch (const LoadError& e) {
    s.console.error(e.what());
    s.status = kRunBadInput;
    more = false;
  } catch (const SimulationError& e) {
    s.console.error(std::string(e.what()) + " (at game time " + std::to_string(engine.time().time) + " s)");
    s.status = kRunBadInput;
    more = false;
  }
  if (!more) s.phase = State::Phase::Over;
  return more;
}

int HeadlessRun::finish() {
  State& s = *s_;
  if (s.phase == State::Phase::Finished) return s.status;
  s.phase = State::Phase::Finished;
  const RunOptions& o = s.o;
  const Console& console = s.console;
  Engine& engine = s.engine;
  if (s.view) s.view->end(engine);

  s.runner->finish();
  if (s.status == kRunOk && s.runner->failures() > 0) s.status = kRunExpectationFailed;
  if (s.recorder) {
    std::string error;
    if (!s.recorder->finish(error)) {
      console.error(error);
      if (s.status == kRunOk) s.status = kRunBadInput;
    }
  }
  // The summary reads the store, so it is made before the store closes.
  const std::string summary = summaryHead(o, engine, s.watch->result(), s.campaign.get());
  s.store->onWrite = nullptr;
  s.store->FlushIfDirty();
  if (s.store->Dirty() && s.status != kRunBadInput) {
    // A run that ends with progress only in memory must not look like a good one.
    console.error("progress could not be saved: " +
                  (s.store->Lost().empty() ? s.store->LastFailure() : s.store->Lost()));
    if (s.status == kRunOk) s.status = kRunBadInput;
  }
  closeProgressStore();
  if (s.trace) {
    std::string error;
    if (!s.trace->close(error)) {
      console.error(error);
      if (s.status == kRunOk) s.status = kRunBadInput;
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - o.processStart.value_or(s.runStart)).count();
  console.summary(summary + summaryTimes(engine, wall));
  return s.status;
}

namespace {

// Plays the run from its start to its summary; returns its exit status.
int playToEnd(HeadlessRun& run) {
  if (run.start())
    while (run.step()) {
    }
  return run.finish();
}

// Whether this build checks that a run takes down all it made: LeakSanitizer
// reports what is not freed at exit, and the web build's runtime ends the
// program itself.
#if defined(__EMSCRIPTEN__)
constexpr bool kTeardownChecked = true;
#else
constexpr bool kTeardownChecked = kAddressSanitized;
#endif

}  // namespace

int runHeadless(const RunOptions& o, FrameView* view) {
  HeadlessRun run(o, view);
  return playToEnd(run);
}

int runHeadlessToExit(const RunOptions& o) {
  auto run = std::make_unique<HeadlessRun>(o);
  const int status = playToEnd(*run);
  if constexpr (kTeardownChecked) return status;
  // finish() has closed every file the run writes; what is left is buffered
  // output. A failed flush is ignored here as it is at a normal exit.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace bg
