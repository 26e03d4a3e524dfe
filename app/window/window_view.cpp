#include "window_view.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include <imgui.h>

#include "gl.h"
#include "render/effect_pass.h"
#include "render/phase_clock.h"
#include "platform/app/services.h"
#include "screenshot.h"

namespace bg::window {

namespace {

// A slow machine draws at least every this many steps, so the screen never
// freezes while the game catches up with real time.
constexpr uint64_t kMostStepsUndrawn = 4;
// The steady frame time is measured after the first second's loading and warm-up.
constexpr uint64_t kWarmUpFrames = 60;

// The keys or pad and the fingers together: the stronger pedal wins, a
// finger on a steering pad steers over the keys.
Pedals withTouch(const Pedals& keys, const Pedals& touch) {
  Pedals p = keys;
  p.forward = std::max(keys.forward, touch.forward);
  p.back = std::max(keys.back, touch.back);
  if (touch.steer != 0) p.steer = touch.steer;
  return p;
}

}  // namespace

WindowView::WindowView(const PlayOptions& options, bool hostPaced)
    : options_(options),
      hostPaced_(hostPaced),
      window_("Bus game", options.width, options.height, false, options.interactive(), options.fullscreen),
      gui_(window_),
      audio_(options.muted),
      screens_(gui_.fonts()) {
  try {
    loadShaders(options.run.contentDir);  // the window runs camera image effects
    view_ = std::make_unique<SceneView>();
  } catch (const std::runtime_error& e) {
    throw WindowError(e.what());  // a driver without what OpenGL 3.3 promises
  }
  step_ = 1.0 / options.run.fps;
  PhaseClock::instance().setEnabled(options.framePhases && !options.interactive());
}

WindowView::~WindowView() {
  if (engine_ && playerAttached_) engine_->removeSystem(&player_);
  if (engine_ && report_) engine_->removeSystem(report_.get());
  if (engine_ && minimap_) engine_->removeSystem(minimap_.get());
}

std::string WindowView::rendererLine() const {
  auto str = [](GLenum what) {
    const auto* s = reinterpret_cast<const char*>(glGetString(what));
    return std::string(s ? s : "?");
  };
  return "OpenGL renderer: " + str(GL_RENDERER) + ", version " + str(GL_VERSION) + ", vendor " + str(GL_VENDOR);
}

void WindowView::begin(Engine& engine) {
  engine_ = &engine;
  // A person's clicks and keys drive the game; a script or the bot alone drive
  // a checked session, so it replays headless to the same result.
  if (options_.interactive()) {
    engine.addSystem(&player_);
    playerAttached_ = true;
    AppServices::instance().launchBrowser = true;
  }
  poses_.attach(engine);
  report_ = std::make_unique<LevelReport>(engine);
  minimap_ = std::make_unique<Minimap>(engine);
  engine.addSystem(minimap_.get());
  if (!audio_.deviceOpen()) report_->setSoundCaption(audio_.muted() ? "Sound: muted" : "Sound: no device");
  engine.addSystem(report_.get());
  start_ = Clock::now();
}

bool WindowView::frameDone(Engine& engine) {
  PhaseClock& phases = PhaseClock::instance();
  phases.mark("game step", false);
  ++frames_;
  if (frames_ == kWarmUpFrames) {
    steadyFrom_ = Clock::now();
    phases.restart();
  }
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    gui_.processEvent(event);
    if (playerAttached_) {
      controls_.handleEvent(event, player_);
      touch_.handleEvent(event, ImGui::GetIO().DisplaySize);
    }
    if (event.type == SDL_QUIT) closed_ = true;
  }
  audio_.update(engine);
  phases.mark("events and sound", false);

  // Keeping to real time, a step that comes late is not drawn (up to a few).
  const bool paced = options_.interactive();
  const auto due = start_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames_ * step_));
  const bool late = paced && Clock::now() > due + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(step_));
  if (!late || sinceDrawn_ + 1 >= kMostStepsUndrawn) {
    draw(engine, playerAttached_ ? controls_.takeNav() : NavRequest{});
    window_.swap();
    phases.mark("swap");
    sinceDrawn_ = 0;
  } else {
    ++sinceDrawn_;
  }
  if (playerAttached_) {
    controls_.setNavigating(screens_.navigating());
    player_.setPedals(withTouch(controls_.pedals(), touch_.pedals()));
  }
  if (paced && !hostPaced_ && Clock::now() < due) std::this_thread::sleep_until(due);
  if (frames_ > kWarmUpFrames) phases.endFrame();
  if (options_.frames && frames_ >= *options_.frames) return false;
  return !closed_;
}

void WindowView::draw(Engine& engine, const NavRequest& nav) {
  int width = 0, height = 0;
  window_.drawableSize(width, height);
  // Under a splash or loading screen the software renderer would spend most
  // of the frame on a view nobody sees.
  const std::optional<Color> cover = Screens::coverColor(engine);
  if (cover) {
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(cover->r, cover->g, cover->b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    PhaseClock::instance().mark("3D view");
  } else {
    poses_.prepare(engine);
    view_->draw(engine, width, height, &poses_);
  }
  gui_.beginFrame();
  if (playerAttached_) screens_.setTaps(touch_.takeTaps());
  screens_.draw(engine, playerAttached_ ? &player_ : nullptr, nav, cover.has_value(), report_ ? &report_->notes() : nullptr,
                 minimap_.get());
  touch_.draw(playerAttached_ && screens_.driving(), ImGui::GetIO().DisplaySize);
  PhaseClock::instance().mark("screens laid out", false);
  gui_.endFrame();
  PhaseClock::instance().mark("screens drawn");
  ++drawn_;
}

void WindowView::end(Engine& engine) {
  if (playerAttached_) {
    engine.removeSystem(&player_);
    playerAttached_ = false;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start_).count();
  const std::string phases = PhaseClock::instance().report();
  PhaseClock::instance().setEnabled(false);  // the screenshot's frame is not one of them
  if (options_.screenshot) {
    // The last frame once more, read back before it is shown.
    draw(engine, {});
    int width = 0, height = 0;
    window_.drawableSize(width, height);
    try {
      saveScreenshot(*options_.screenshot, width, height);
      std::fprintf(stderr, "busgame play: screenshot %s\n", options_.screenshot->c_str());
    } catch (const std::runtime_error& e) {
      std::fprintf(stderr, "busgame play: %s\n", e.what());
      screenshotFailed_ = true;
    }
    window_.swap();
  }
  if (options_.verbose) {
    std::fprintf(stderr, "busgame play: %llu frames, %llu drawn, in %.2f s (%.1f drawn per second)\n",
                 static_cast<unsigned long long>(frames_), static_cast<unsigned long long>(drawn_), wall,
                 wall > 0 ? static_cast<double>(drawn_) / wall : 0.0);
    if (frames_ > kWarmUpFrames && !options_.interactive()) {
      const double steady = std::chrono::duration<double>(Clock::now() - steadyFrom_).count();
      std::fprintf(stderr, "busgame play: steady frame time %.3f ms over %llu frames\n",
                   1000 * steady / static_cast<double>(frames_ - kWarmUpFrames),
                   static_cast<unsigned long long>(frames_ - kWarmUpFrames));
    }
  }
  if (options_.framePhases && !phases.empty())
    std::fprintf(stderr, "busgame play: frame phases (ms a frame): %s\n", phases.c_str());
  if (options_.framePhases && view_ && !view_->partsReport().empty())
    std::fprintf(stderr, "busgame play: parts a frame: %s\n", view_->partsReport().c_str());
  poses_.detach();
  if (report_) engine.removeSystem(report_.get());
  if (minimap_) engine.removeSystem(minimap_.get());
  report_.reset();
  minimap_.reset();
  engine_ = nullptr;
}

void WindowView::startFailed(const std::string& message) {
  if (options_.interactive())
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Bus game: progress cannot be opened", message.c_str(),
                             window_.sdl());
}

}  // namespace bg::window
