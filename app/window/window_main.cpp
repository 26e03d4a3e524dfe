#include "window_main.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run/headless_run.h"
#include "controls.h"
#include "game_types.h"
#include "game_window.h"
#include "imgui_layer.h"
#include "platform/app/services.h"
#include "platform/content/loader.h"
#include "platform/store/progress_store.h"
#include "play_options.h"
#include "player_input.h"
#include "scene_view.h"
#include "screenshot.h"
#include "tone_audio.h"
#include "ui_panels.h"

namespace bg {

namespace {

using Clock = std::chrono::steady_clock;

// Without vertical sync a free-running loop would burn a core for frames no
// one sees; scripted runs (BUSGAME_FRAMES) skip the limit to show the real rate.
constexpr double kMinFrameSeconds = 1.0 / 250;

void fail(const std::string& message) { std::fprintf(stderr, "busgame play: %s\n", message.c_str()); }

// Keeps the engine's list of systems free of ones that are gone.
class SystemsInFrame {
 public:
  SystemsInFrame(Engine& e, std::initializer_list<System*> systems) : engine_(e), systems_(systems) {
    for (System* s : systems_) e.addSystem(s);
  }
  ~SystemsInFrame() {
    for (System* s : systems_) engine_.removeSystem(s);
  }
  SystemsInFrame(const SystemsInFrame&) = delete;
  SystemsInFrame& operator=(const SystemsInFrame&) = delete;

 private:
  Engine& engine_;
  std::vector<System*> systems_;
};

struct StoreCloser {
  ~StoreCloser() { closeProgressStore(); }
};

int checkWindow() {
  try {
    window::GameWindow probe("busgame", 64, 64, true, false);
    return kRunOk;
  } catch (const window::WindowError& e) {
    fail(e.what());
    return kRunBadInput;
  }
}

bool takeScreenshot(const std::filesystem::path& file, int width, int height) {
  try {
    window::saveScreenshot(file, width, height);
    return true;
  } catch (const std::runtime_error& e) {
    fail(e.what());
    return false;
  }
}

int play(Engine& engine, const window::PlayOptions& options) {
  // Scripted runs go as fast as they can, to show what a frame costs.
  window::GameWindow win("Bus game", 1280, 720, false, !options.frames);
  window::ImGuiLayer gui(win);
  std::optional<window::SceneView> view;
  try {
    view.emplace();
  } catch (const std::runtime_error& e) {
    throw window::WindowError(e.what());  // a driver without what OpenGL 3.3 promises
  }
  window::ToneAudio audio(options.muted);
  window::Controls controls;
  window::UiPanels panels;
  window::PlayerInput player;
  StoreFlusher flusher;
  const SystemsInFrame inFrame(engine, {&player, &flusher});
  const AppServices& app = AppServices::instance();

  engine.LoadScene(0);
  uint64_t frames = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  double delta = 1.0 / 60;  // the first frame has no measured predecessor
  bool running = true;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      gui.processEvent(event);
      controls.handleEvent(event, player);
      if (event.type == SDL_QUIT) running = false;
    }
    player.setPedals(controls.pedals());

    engine.frame(delta);
    if (app.quitRequested()) running = false;

    int width = 0, height = 0;
    win.drawableSize(width, height);
    view->draw(engine, width, height);
    gui.beginFrame();
    panels.draw(engine, player);
    gui.endFrame();
    audio.update(engine);

    ++frames;
    if (options.frames && frames >= *options.frames) {
      running = false;
      if (options.screenshot && !takeScreenshot(*options.screenshot, width, height)) return kRunBadInput;
    }
    win.swap();

    if (!options.frames) {
      const auto due = last + std::chrono::duration<double>(kMinFrameSeconds);
      if (Clock::now() < due) std::this_thread::sleep_until(due);
    }
    const Clock::time_point now = Clock::now();
    delta = std::chrono::duration<double>(now - last).count();
    last = now;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::fprintf(stderr, "busgame play: %llu frames in %.2f s (%.1f frames per second)\n",
               static_cast<unsigned long long>(frames), wall, wall > 0 ? static_cast<double>(frames) / wall : 0.0);
  if (options.screenshot) std::fprintf(stderr, "busgame play: screenshot %s\n", options.screenshot->c_str());
  return kRunOk;
}

}  // namespace

int runWindowedGame(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir, bool checkOnly) {
  if (checkOnly) return checkWindow();
  window::PlayOptions options;
  try {
    options = window::playOptionsFromEnvironment();
  } catch (const window::PlayOptionError& e) {
    fail(e.what());
    return kRunBadInput;
  }

  registerGameTypes();
  installGameHooks();
  Engine engine;
  try {
    installContent(engine, contentDir);
  } catch (const LoadError& e) {
    fail("content " + contentDir.string() + ": " + e.what());
    return kRunBadInput;
  }
  if (engine.buildList().empty()) {
    fail("the build list of " + contentDir.string() + " is empty");
    return kRunBadInput;
  }
  try {
    openProgressStore(dataDir);
  } catch (const StoreError& e) {
    // The progress file is left as it is; the player is told before anything runs.
    fail(e.what());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Bus game: progress cannot be opened", e.what(), nullptr);
    return kRunBadInput;
  }
  const StoreCloser closer;
  try {
    return play(engine, options);
  } catch (const window::WindowError& e) {
    fail(e.what());
    return kRunBadInput;
  } catch (const LoadError& e) {
    fail(e.what());
    return kRunBadInput;
  } catch (const std::exception& e) {
    fail(std::string("internal error: ") + e.what());
    return kRunInternalError;
  }
}

}  // namespace bg
