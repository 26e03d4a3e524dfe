// The game in a browser page. The page (page/busgame-page.js) puts the saved
// progress in place, then calls main with the session's `busgame play`
// options; from then on every animation frame of the browser steps the game:
// as many fixed steps as real time calls for when a person plays (at most a
// few, so a tab coming back from the background does not race), or as many as
// fit in a share of the frame when a script or the bot plays.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "progress_mirror.h"
#include "run/run_options.h"
#include "window/play_options.h"
#include "window/window_main.h"
#include "window/window_view.h"

namespace {

constexpr int kMostStepsPerFrame = 4;
constexpr double kUnpacedBudgetMs = 12;
constexpr const char* kDataDir = "/data";

struct Host {
  bg::WindowedGame game{true};
  std::unique_ptr<bg::web::ProgressMirror> mirror;
  double stepMs = 1000.0 / 60;
  double startMs = 0;
  long long steps = 0;
  bool paced = true;
  std::string screen;
};
Host* host = nullptr;

EM_JS(void, sessionEnded, (int status), {
  if (Module.onSessionEnd) Module.onSessionEnd(status);
});

EM_JS(int, deviceTakesTouch, (), { return navigator.maxTouchPoints > 0 ? 1 : 0; });

EM_JS(void, publishScreen, (const char* json), {
  if (Module.onScreen) Module.onScreen(JSON.parse(UTF8ToString(json)));
});

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// What the screen shows, for the page (and its tests): the buttons and touch
// pads where they are drawn, in CSS pixels, and the HUD's speed.
std::string screenJson(bg::window::WindowView& view) {
  char buf[160];
  std::string out = "{\"buttons\":[";
  bool first = true;
  for (const bg::window::Screens::Shown& b : view.screens().shownButtons()) {
    std::snprintf(buf, sizeof buf, ",\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"enabled\":%s}", b.x, b.y, b.w,
                  b.h, b.enabled ? "true" : "false");
    out += (first ? "{\"caption\":" : ",{\"caption\":") + quoted(b.caption) + buf;
    first = false;
  }
  out += "],\"pads\":[";
  first = true;
  static const char* const kPadNames[] = {"none", "left", "right", "brake", "accelerate"};
  for (const bg::window::TouchControls::Rect& r : view.touch().pads()) {
    std::snprintf(buf, sizeof buf, "%s{\"pad\":\"%s\",\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f}",
                  first ? "" : ",", kPadNames[static_cast<int>(r.pad)], r.x, r.y, r.w, r.h);
    out += buf;
    first = false;
  }
  return out + "],\"speed\":" + quoted(view.screens().hudSpeed()) + "}";
}

void end() {
  const int status = host->game.finish();
  if (host->mirror) host->mirror->sync();
  emscripten_cancel_main_loop();
  sessionEnded(status);
}

void frame() {
  const double now = emscripten_get_now();
  if (host->paced) {
    long long due = static_cast<long long>(std::floor((now - host->startMs) / host->stepMs + 0.5)) - host->steps;
    if (due > kMostStepsPerFrame) {
      // Too far behind (a hidden tab, a long stall): drop the lost time.
      host->startMs = now - static_cast<double>(host->steps + 1) * host->stepMs;
      due = 1;
    }
    for (long long i = 0; i < due; ++i, ++host->steps)
      if (!host->game.step()) return end();
  } else {
    do {
      if (!host->game.step()) return end();
    } while (emscripten_get_now() - now < kUnpacedBudgetMs);
  }
  host->mirror->sync();
  if (bg::window::WindowView* view = host->game.view()) {
    std::string screen = screenJson(*view);
    if (screen != host->screen) {
      host->screen = std::move(screen);
      publishScreen(host->screen.c_str());
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "play") args.erase(args.begin());
  bool dataDirGiven = false;
  for (const std::string& a : args) dataDirGiven = dataDirGiven || a.rfind("--data-dir", 0) == 0;
  if (!dataDirGiven) args.insert(args.end(), {"--data-dir", kDataDir});
  host = new Host;
  if (!host->game.start(args)) {
    sessionEnded(host->game.finish());
    return 0;
  }
  const bg::window::PlayOptions& options = host->game.view()->options();
  host->mirror = std::make_unique<bg::web::ProgressMirror>(options.run.dataDir ? *options.run.dataDir : kDataDir);
  host->stepMs = 1000.0 / options.run.fps;
  host->paced = options.interactive();
  host->game.view()->touch().setTouchDevice(deviceTakesTouch() != 0);
  host->startMs = emscripten_get_now();
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}
