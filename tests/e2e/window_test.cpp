// The window as a player sees it, under Xvfb with Mesa's software renderer:
// `busgame play` runs a scenario script through the same runner as a headless
// run, and the screenshot of the last frame shows what a player would see
// there. The checks look at regions and colour shares, never at exact
// pixels, so small differences between renderers do not matter.
//
// Index of sections
//   helpers           screenshots (Shot), colour tests, seeding a store, playing a script
//   WindowSession     a route level: instructions, timer, HUD, pause, the first stop
//   StuntCountdown    the stunt countdown picture
//   traces            a windowed session traces what the headless run traces
//   the menu          loader to the first stop; each menu screen (MenuScreen)
//   ChallengeCountdown
//   Keyboard          every mode's levels from the menu; a level played and left
//   bad options       refused before a window opens
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "e2e_support.h"

using namespace e2e;

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  // The share of pixels in the region (fractions of the frame) that pass `test`.
  template <class Test>
  double share(double x0, double y0, double x1, double y1, Test&& test) const {
    long hits = 0, all = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x) {
        const unsigned char* p = &rgb[size_t(y * w + x) * 3];
        hits += test(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
        ++all;
      }
    return all ? double(hits) / double(all) : 0;
  }
  double luminance(double x0, double y0, double x1, double y1) const {
    double sum = 0;
    long all = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = int(x0 * w); x < int(x1 * w); ++x) {
        const unsigned char* p = &rgb[size_t(y * w + x) * 3];
        sum += (0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) / 255.0;
        ++all;
      }
    return all ? sum / double(all) : 0;
  }
};

bool buttonBlue(double r, double g, double b) { return b > 0.55 && b > r + 0.3 && b > g + 0.1; }
bool bright(double r, double g, double b) { return r > 0.85 && g > 0.85 && b > 0.85; }
// A locked button's face: grey, neither blue nor dark.
bool lockedGrey(double r, double g, double b) {
  return std::abs(r - g) < 0.06 && std::abs(g - b) < 0.08 && r > 0.25 && r < 0.45;
}

Shot load(const std::filesystem::path& file) {
  Shot s;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(file.c_str(), &s.w, &s.h, &channels, 3),
                                                        stbi_image_free);
  if (data) s.rgb.assign(data.get(), data.get() + size_t(s.w) * size_t(s.h) * 3);
  return s;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
bool haveXdotool() { return std::system("command -v xdotool >/dev/null 2>&1") == 0; }

// Starts the progress store of a session with `progress` (JSON), if not empty.
void seedStore(const Scratch& s, const std::string& progress) {
  std::filesystem::create_directories(s.path("data"));
  if (!progress.empty()) std::ofstream(s.path("data") / "progress.json") << progress;
}

// The sessions that mostly show a level play in a window of half the size:
// the screens scale with the window, so the same regions hold, and the
// software renderer draws a quarter of the pixels.
const std::vector<std::string> kHalfSize{"--size", "640x360"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Plays `script` in a 1280x720 window (or the --size in `start`) under Xvfb
// and returns the last frame.
Shot play(const Scratch& s, const std::string& script, const std::vector<std::string>& start, RunResult* out = nullptr) {
  const auto file = s.write("scenario.txt", script);
  const auto png = s.path("shot.png");
  std::vector<std::string> cmd{"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", BUSGAME_EXE, "play",
                               "--data-dir", s.path("data").string(), "--script", file.string(), "--screenshot",
                               png.string(), "--mute", "--quiet", "--max-time", "60"};
  cmd.insert(cmd.end(), start.begin(), start.end());
  const RunResult r = runProgram(cmd);
  if (out) *out = r;
  EXPECT_EQ(r.status, 0) << "stdout:\n" << r.out << "\nstderr:\n" << r.err;
  Shot shot = load(png);
  const bool half = std::find(start.begin(), start.end(), "640x360") != start.end();
  EXPECT_EQ(shot.w, half ? 640 : 1280);
  EXPECT_EQ(shot.h, half ? 360 : 720);
  return shot;
}

class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
  }
  Scratch scratch;
};

const std::vector<std::string> kRouteLevel1{"--mode", "route", "--level", "1", "--bus", "0"};

TEST_F(WindowSession, ARouteLevelStartsWithItsInstructionsAndHud) {
  const Shot shot = play(scratch, "at 1 expect active @GameManager.InstructionPanal\nafter 0 end\n", kRouteLevel1);
  ASSERT_FALSE(shot.rgb.empty());
  // Not a blank frame: sky above, road and grass below.
  EXPECT_GT(shot.luminance(0, 0.3, 1, 1), 0.1);
  EXPECT_LT(shot.share(0, 0, 1, 1, bright), 0.5);
  // No timer yet: it shows once it runs.
  EXPECT_LT(shot.share(0.42, 0.01, 0.58, 0.1, bright), 0.01);
  // The instructions' Skip button in the banner above the centre, focused for Enter.
  EXPECT_GT(shot.share(0.4, 0.3, 0.6, 0.5, buttonBlue), 0.15);
  // Speed and dashboard at the bottom.
  EXPECT_GT(shot.share(0.63, 0.86, 0.99, 0.97, buttonBlue), 0.3);
}

TEST_F(WindowSession, PauseShowsThePanelCentredAndResumeTakesItAway) {
  const std::string pause =
      "at 0.5 press /Canvas/InstructionPanal/Skip\n"
      "after 0.3 press /Canvas/Pause\n"
      "after 0.2 expect timescale 0\n"
      "after 0 end\n";
  const Shot paused = play(scratch, pause, kRouteLevel1);
  ASSERT_FALSE(paused.rgb.empty());
  // Resume and Menu side by side across the centre of a panel over the dimmed view.
  EXPECT_GT(paused.share(0.3, 0.48, 0.49, 0.58, buttonBlue), 0.5);
  EXPECT_GT(paused.share(0.51, 0.48, 0.7, 0.58, buttonBlue), 0.5);
  EXPECT_GT(paused.share(0.4, 0.38, 0.6, 0.46, [](double r, double g, double b) { return r > 0.8 && g > 0.7 && b < 0.5; }),
            0.03);  // the yellow title

  const Scratch again;
  const Shot resumed = play(again,
                            pause.substr(0, pause.rfind("after 0 end")) +
                                "after 0.2 press /Canvas/LevelPausedPanal/Resume\nafter 0.3 expect timescale 1\nafter 0 end\n",
                            kRouteLevel1);
  ASSERT_FALSE(resumed.rgb.empty());
  EXPECT_LT(resumed.share(0.3, 0.48, 0.7, 0.58, buttonBlue), 0.1);
  EXPECT_GT(resumed.luminance(0, 0.3, 1, 1), paused.luminance(0, 0.3, 1, 1));  // no longer dimmed
}

TEST_F(WindowSession, TheFirstStopFadesWithTheFlickerThenShowsTheDoorButton) {
  const std::string toStop =
      "at 0.5 press /Canvas/InstructionPanal/Skip\n"
      "after 0.2 engine\n"
      "after 0.3 enter CheckPoint\n"
      "after 0.3 enter Pick\n";
  const Shot flicker = play(scratch, toStop + "when active @GameManager.Flicker end\n", kRouteLevel1);
  ASSERT_FALSE(flicker.rgb.empty());
  EXPECT_LT(flicker.luminance(0, 0.15, 1, 0.8), 0.2);  // the whole view fades to dark

  const Scratch again;
  const Shot door = play(again, toStop + "when active @GameManager.DoorOPCL end\n", kRouteLevel1);
  ASSERT_FALSE(door.rgb.empty());
  EXPECT_GT(door.luminance(0, 0.15, 1, 0.8), 0.2);
  // The door button large at the bottom centre.
  EXPECT_GT(door.share(0.42, 0.86, 0.58, 0.96, buttonBlue), 0.5);
}

// The stunt start countdown: each picture large in the centre, its digit on it,
// and the coin counter at the top left.
struct CountdownCase {
  const char* name;
  const char* at;
  const char* picture;
  double r, g, b;  // the picture's colour
};

class StuntCountdown : public WindowSession, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(StuntCountdown, ShowsThePictureLargeInTheCentre) {
  const CountdownCase& c = GetParam();
  const Shot shot = play(scratch,
                         std::string("at ") + c.at + " expect image /Canvas/CountDown " + c.picture + "\nafter 0 end\n",
                         {"--mode", "stunt", "--level", "0"});
  ASSERT_FALSE(shot.rgb.empty());
  auto picture = [&](double r, double g, double b) {
    return std::abs(r - c.r) < 0.12 && std::abs(g - c.g) < 0.12 && std::abs(b - c.b) < 0.12;
  };
  EXPECT_GT(shot.share(0.4, 0.32, 0.6, 0.68, picture), 0.4);  // the picture fills the centre
  EXPECT_GT(shot.share(0.45, 0.38, 0.55, 0.62, bright), 0.1);  // with its caption in white
  EXPECT_LT(shot.share(0, 0, 0.3, 1, picture), 0.02);          // and only there
  EXPECT_GT(shot.share(0.01, 0.02, 0.18, 0.1, bright), 0.05);  // the coin counter's text
}

INSTANTIATE_TEST_SUITE_P(Pictures, StuntCountdown,
                         ::testing::Values(CountdownCase{"Three", "3.5", "Three", 1, 0.3, 0.2},
                                           CountdownCase{"Go", "6.3", "Go", 0.2, 0.9, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level's result panel says what the level paid and how long it took, in
// green under its title; the timer and the HUD's prompts are gone under it.
TEST_F(WindowSession, TheCompletePanelShowsWhatTheLevelPaid) {
  const Shot shot = play(scratch,
                         "at 0.5 press /Canvas/InstructionPanal/Skip\n"
                         "after 1.5 call GameManager.LevelComp\n"
                         "after 0 expect active @GameManager.LevelCompeletePanal\n"
                         "after 0.3 end\n",
                         kRouteLevel1 + kHalfSize);
  ASSERT_FALSE(shot.rgb.empty());
  auto resultGreen = [](double r, double g, double b) { return g > 0.6 && g > r + 0.25 && g > b + 0.25; };
  EXPECT_GT(shot.share(0.4, 0.42, 0.6, 0.54, resultGreen), 0.03);  // "Earned: $5000", "Time: 0:02"
  EXPECT_LT(shot.share(0, 0, 1, 0.38, resultGreen), 0.002);        // and nowhere else
  EXPECT_LT(shot.share(0.42, 0.01, 0.58, 0.1, bright), 0.01);      // no timer counting on
}

// The level's map at the top right: the roads around the bus, the bus as a
// red arrowhead in its middle, heading up along the road.
TEST_F(WindowSession, TheMapInTheCornerShowsTheBusOnItsRoad) {
  const Shot shot = play(scratch, "at 0.5 press /Canvas/InstructionPanal/Skip\nafter 0.5 end\n", kRouteLevel1 + kHalfSize);
  ASSERT_FALSE(shot.rgb.empty());
  auto marker = [](double r, double g, double b) { return r > 0.8 && g < 0.35 && b < 0.35; };
  auto road = [](double r, double g, double b) { return std::abs(r - 0.59) < 0.06 && std::abs(b - 0.63) < 0.06 && g < r + 0.03; };
  EXPECT_GT(shot.share(0.885, 0.245, 0.915, 0.295, marker), 0.12);  // the bus in the map's middle
  EXPECT_GT(shot.share(0.82, 0.13, 0.98, 0.41, road), 0.012);   // on its road
  EXPECT_LT(shot.share(0.82, 0.13, 0.98, 0.41, marker), 0.05);  // and only there
}

// The loader: its title and picture, and a bar that fills over its seven
// seconds (half way at 3.5 s).
TEST_F(WindowSession, TheLoadersBarFillsAsItWaits) {
  const Shot shot = play(scratch, "at 3.5 expect scene Loader\nafter 0 end\n", kHalfSize);
  ASSERT_FALSE(shot.rgb.empty());
  EXPECT_GT(shot.share(0.27, 0.845, 0.45, 0.87, buttonBlue), 0.6);  // filled to the middle
  EXPECT_LT(shot.share(0.56, 0.845, 0.73, 0.87, buttonBlue), 0.05);  // and no further
  EXPECT_GT(shot.share(0.3, 0.45, 0.7, 0.6, [](double r, double g, double b) { return r > 0.6 && g < 0.3 && b < 0.3; }),
            0.3);  // the picture of a bus
}

// The window is the same game: a scripted session traces exactly what the same
// script traces headless, frame for frame.
TEST_F(WindowSession, AScriptedSessionTracesWhatTheHeadlessRunTraces) {
  const std::string script =
      "at 0.5 press /Canvas/InstructionPanal/Skip\n"
      "after 0.2 engine\n"
      "after 0.2 drive 1 0 0.3\n"
      "after 2 drive 0 1 0\n"
      "after 1 expect engine on\n"
      "after 0 end\n";
  RunResult windowed;
  play(scratch, script, {"--mode", "route", "--level", "1", "--trace", scratch.path("window.jsonl").string()},
       &windowed);
  const Scratch headless;
  const RunResult r = runBusgame({"run", "--mode", "route", "--level", "1", "--data-dir",
                                  headless.path("data").string(), "--script", scratch.path("scenario.txt").string(),
                                  "--trace", headless.path("run.jsonl").string(), "--quiet", "--max-time", "60"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string a = readFile(scratch.path("window.jsonl")), b = readFile(headless.path("run.jsonl"));
  EXPECT_GT(lines(a).size(), 10u);
  EXPECT_EQ(a, b);
}

// From the first screen as a player starts: the loader, the menu (showroom,
// route level panel), the loading screen, the route level and its first stop.
TEST_F(WindowSession, FromTheLoaderThroughTheMenuToTheFirstStop) {
  seedStore(scratch, R"({"LevelsUnlocked": 1})");
  const std::string script =
      "at 0.5 expect scene Loader\n"
      "when scene Menu press /Canvas/MainCanvas/Play\n"
      "after 0.1 press /Canvas/ModePanal/M1\n"
      "after 0.1 press /Canvas/CarSelection/Select\n"
      "after 0.1 press /Canvas/LevelPanel/1\n"
      "after 0 expect active @MenuManager.Loading\n"
      "when scene SampleScene expect value GameManager.levelno 1\n"
      "after 0.5 press /Canvas/InstructionPanal/Skip\n"
      "after 0.2 engine\n"
      "after 0.3 enter CheckPoint\n"
      "after 0.3 enter Pick\n"
      "when active @GameManager.DoorOPCL end\n";
  const Shot door = play(scratch, script, std::vector<std::string>{"--trace", scratch.path("trace.jsonl").string()} + kHalfSize);
  ASSERT_FALSE(door.rgb.empty());
  std::vector<std::string> scenes;
  for (const auto& e : eventsOf(traceEvents(readFile(scratch.path("trace.jsonl"))), "scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Loader", "Menu", "SampleScene"}));
  // The stop as a player sees it: the road, the timer, the door button.
  EXPECT_GT(door.luminance(0, 0.15, 1, 0.8), 0.2);
  EXPECT_GT(door.share(0.42, 0.01, 0.58, 0.1, bright), 0.05);
  EXPECT_GT(door.share(0.42, 0.86, 0.58, 0.96, buttonBlue), 0.5);
}

// The menu's screens on the real menu, each checked where a player looks.
// The store starts with cash and two route levels open.
struct MenuScreenCase {
  const char* name;
  const char* script;  // from the menu scene
  std::function<void(const Shot&)> check;
  bool halfSize = false;  // a long look at the 3D view
};

class MenuScreen : public WindowSession, public ::testing::WithParamInterface<MenuScreenCase> {};

TEST_P(MenuScreen, LooksAsAPlayerExpects) {
  seedStore(scratch, R"({"Cash": 750, "LevelsUnlocked": 1})");
  const Shot shot = play(scratch, GetParam().script,
                         std::vector<std::string>{"--scene", "Menu"} + (GetParam().halfSize ? kHalfSize : std::vector<std::string>{}));
  ASSERT_FALSE(shot.rgb.empty());
  GetParam().check(shot);
}

bool cashGreen(double r, double g, double b) { return g > 0.2 && g > r + 0.12 && g > b + 0.1; }
// The red bus, in light or in shade.
bool busRed(double r, double g, double b) { return r > 0.15 && r > 2 * g && r > 2 * b; }

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuScreen,
    ::testing::Values(
        // The main panel in the centre, and the cash at the top right over it.
        MenuScreenCase{"Main", "at 0.5 end\n",
                       [](const Shot& s) {
                         EXPECT_GT(s.share(0.2, 0.44, 0.38, 0.52, buttonBlue), 0.6);  // "Play"
                         EXPECT_GT(s.share(0.9, 0.02, 0.99, 0.1, cashGreen), 0.3);
                         EXPECT_GT(s.share(0.9, 0.02, 0.99, 0.1, [](double r, double g, double b) {
                           return g > 0.85 && r > 0.6 && b > 0.6;  // its light text
                         }), 0.04);
                       }},
        // The bus on show in the middle, its price under the title, the
        // buttons along the bottom: nothing covers the bus.
        MenuScreenCase{"Showroom",
                       "at 0.3 press /Canvas/MainCanvas/Play\n"
                       "after 0.1 press /Canvas/ModePanal/M1\n"
                       "after 0.2 press /Canvas/CarSelection/Right\n"
                       "after 1.5 expect label /Canvas/CarSelection/Price \"$10000\"\n"
                       "after 0 end\n",
                       [](const Shot& s) {
                         EXPECT_GT(s.share(0.42, 0.35, 0.78, 0.62, busRed), 0.4);
                         EXPECT_GT(s.share(0.42, 0.14, 0.58, 0.23, bright), 0.1);  // "$10000"
                         EXPECT_GT(s.share(0.03, 0.86, 0.97, 0.96, buttonBlue), 0.4);
                         EXPECT_GT(s.share(0.9, 0.02, 0.99, 0.1, cashGreen), 0.3);
                       },
                       true},
        // Numbered level buttons in a grid: 1 and 2 open, the rest locked.
        MenuScreenCase{"LevelGrid",
                       "at 0.3 press /Canvas/MainCanvas/Play\n"
                       "after 0.1 press /Canvas/ModePanal/M1\n"
                       "after 0.1 press /Canvas/CarSelection/Select\n"
                       "after 0.3 end\n",
                       [](const Shot& s) {
                         // Row one: 1 and 2 blue, 3 to 5 grey; row two all grey.
                         EXPECT_GT(s.share(0.3, 0.35, 0.36, 0.45, buttonBlue), 0.6);
                         EXPECT_GT(s.share(0.385, 0.35, 0.445, 0.45, buttonBlue), 0.6);
                         for (double x : {0.47, 0.555, 0.64})
                           EXPECT_GT(s.share(x, 0.35, x + 0.06, 0.45, lockedGrey), 0.5) << x;
                         EXPECT_GT(s.share(0.3, 0.5, 0.7, 0.6, lockedGrey), 0.3);
                         EXPECT_LT(s.share(0.3, 0.5, 0.7, 0.6, buttonBlue), 0.02);
                       }},
        // The quit dialog over the main panel, which no longer shows through.
        MenuScreenCase{"QuitDialog",
                       "at 0.3 press /Canvas/MainCanvas/Exit\n"
                       "after 0.2 end\n",
                       [](const Shot& s) {
                         EXPECT_GT(s.share(0.31, 0.5, 0.48, 0.58, buttonBlue), 0.6);  // "No", focused
                         EXPECT_GT(s.share(0.52, 0.5, 0.69, 0.58, buttonBlue), 0.6);  // "Yes"
                         EXPECT_LT(s.share(0.2, 0.44, 0.26, 0.52, buttonBlue), 0.05);  // "Play" is dimmed
                       }},
        // Too little cash for a coach: the notice over the showroom, its OK
        // focused above the coach.
        MenuScreenCase{"CashNotice",
                       "at 0.3 press /Canvas/MainCanvas/Play\n"
                       "after 0.1 press /Canvas/ModePanal/M2\n"
                       "after 0.2 press /Canvas/CarSelection/Right\n"
                       "after 0.2 press /Canvas/CarSelection/Buy\n"
                       "after 0 expect active @MenuManager.CashPanal\n"
                       "after 0.2 end\n",
                       [](const Shot& s) {
                         EXPECT_GT(s.share(0.42, 0.33, 0.58, 0.41, buttonBlue), 0.6);  // "OK"
                         EXPECT_GT(s.share(0.3, 0.24, 0.7, 0.31, bright), 0.05);       // its text
                         // The showroom's buttons: "Buy" and "Back" (the arrows wait for the camera).
                         EXPECT_GT(s.share(0.03, 0.86, 0.97, 0.96, buttonBlue), 0.25);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// The challenge start countdown: each picture large in the centre, its digit
// on it, over the coin level with its timer and coins.
class ChallengeCountdown : public WindowSession, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(ChallengeCountdown, ShowsThePictureLargeInTheCentre) {
  const CountdownCase& c = GetParam();
  const Shot shot = play(scratch,
                         std::string("at 0.5 press /Canvas/InstructionPanal/Skip\nafter ") + c.at +
                             " expect image /Canvas/CountDown " + c.picture + "\nafter 0 end\n",
                         std::vector<std::string>{"--mode", "challenge", "--level", "0"} + kHalfSize);
  ASSERT_FALSE(shot.rgb.empty());
  auto picture = [&](double r, double g, double b) {
    return std::abs(r - c.r) < 0.12 && std::abs(g - c.g) < 0.12 && std::abs(b - c.b) < 0.12;
  };
  EXPECT_GT(shot.share(0.4, 0.32, 0.6, 0.68, picture), 0.4);
  EXPECT_GT(shot.share(0.45, 0.38, 0.55, 0.62, bright), 0.1);
  EXPECT_LT(shot.share(0, 0, 0.3, 1, picture), 0.02);
  EXPECT_LT(shot.share(0.42, 0.01, 0.58, 0.1, bright), 0.01);  // no level timer before it runs
  EXPECT_GT(shot.share(0.01, 0.02, 0.1, 0.1, bright), 0.02);   // the coin count
}

// Skip at 0.5 s; each picture stands for one second from 1 s after it.
INSTANTIATE_TEST_SUITE_P(Pictures, ChallengeCountdown,
                         ::testing::Values(CountdownCase{"Three", "1.5", "Three", 1, 0.3, 0.2},
                                           CountdownCase{"One", "3.5", "One", 1, 0.9, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A person at the keyboard: `busgame play` with nobody's script, keys typed
// into the window with xdotool (XTEST, as a real keyboard). Each entry of
// `keys` is an xdotool command ("key Return Right", "keydown w") or "sleep S". The session
// ends after `seconds` of real time; its trace and last frame are returned.
struct Typed {
  RunResult result;
  std::vector<nlohmann::json> events;
  Shot shot;
};

Typed typeInto(const Scratch& s, const std::vector<std::string>& start, const std::vector<std::string>& keys,
               double seconds) {
  std::string sh = "\"$1\" play --data-dir \"$2\" --trace \"$3\" --screenshot \"$4\" --mute --quiet --max-time " +
                   std::to_string(seconds);
  for (const std::string& a : start) sh += " " + a;
  sh += " & pid=$!\n"
        // The window is up, then its first frames are drawn.
        "timeout 20 xdotool search --sync --name '^Bus game$' >/dev/null\n"
        "sleep 1.5\n";
  for (const std::string& k : keys)
    sh += (k.rfind("key ", 0) == 0 ? "xdotool key --delay 40 " + k.substr(4)
           : k.rfind("key", 0) == 0 ? "xdotool " + k  // keydown, keyup: a key held
                                     : k) +
          "\n";
  sh += "wait $pid\n";
  const auto script = s.write("keys.sh", sh);
  seedStore(s, "");
  Typed t;
  t.result = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "sh", script.string(), BUSGAME_EXE,
                         s.path("data").string(), s.path("trace.jsonl").string(), s.path("shot.png").string()});
  EXPECT_EQ(t.result.status, 0) << t.result.out << t.result.err;
  t.events = traceEvents(readFile(s.path("trace.jsonl")));
  t.shot = load(s.path("shot.png"));
  return t;
}

// Whether the trace shows each (object, on) change in this order (others between).
void expectInOrder(const std::vector<nlohmann::json>& events, const std::vector<std::pair<std::string, bool>>& want) {
  size_t i = 0;
  for (const auto& e : eventsOf(events, "active"))
    if (i < want.size() && e["obj"] == want[i].first && e["on"] == want[i].second) ++i;
  EXPECT_EQ(i, want.size()) << "missing from the trace: " << (i < want.size() ? want[i].first : "");
}

class Keyboard : public WindowSession {
 protected:
  void SetUp() override {
    WindowSession::SetUp();
    if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
  }
};

// Arrows, Enter and Escape alone: the quit dialog opened and closed twice, every
// mode's level panel reached through its showroom, a locked level refused and
// an open one chosen.
TEST_F(Keyboard, ReachesEveryModesLevelsFromTheMenu) {
  const Typed t = typeInto(scratch, std::vector<std::string>{"--scene", "Menu"} + kHalfSize,
                           // The quit dialog: Enter on its first button ("No") and Escape both close it.
                           {"key Escape", "sleep 0.2", "key Return", "sleep 0.2", "key Escape", "sleep 0.2",
                            "key Escape", "sleep 0.2",
                            // Play, Route, past "Previous" and "Next" to "Select".
                            "key Return Return Right Right Return", "sleep 0.3",
                            // Back to the modes, Challenge, Select.
                            "key Escape Right Return", "sleep 0.2", "key Right Right Return", "sleep 0.3",
                            // Back, Stunt, Select; level 2 is locked, level 1 open.
                            "key Escape Right Right Return Right Right Return", "sleep 0.3",
                            "key Right Return", "sleep 0.2", "key Left Return"},
                           8);
  expectInOrder(t.events, {{"/Canvas/Quite", true},
                           {"/Canvas/Quite", false},
                           {"/Canvas/Quite", true},
                           {"/Canvas/Quite", false},
                           {"/Canvas/ModePanal", true},
                           {"/Canvas/CarSelection", true},
                           {"/Canvas/LevelPanel", true},
                           {"/Canvas/LevelPanel", false},
                           {"/Canvas/CarSelection", true},
                           {"/Canvas/LevelPanel1", true},
                           {"/Canvas/LevelPanel1", false},
                           {"/Canvas/CarSelection", true},
                           {"/Canvas/LevelPanel2", true},
                           {"/Canvas/Loading", true}});
  std::vector<int> chosen;
  for (const auto& e : eventsOf(t.events, "store"))
    if (e["key"] == "Levels_no") chosen.push_back(e["v"]);
  EXPECT_EQ(chosen, std::vector<int>{0});  // the locked level was not taken
  // The loading screen covers everything, its title in the centre.
  ASSERT_FALSE(t.shot.rgb.empty());
  auto loadingBlue = [](double r, double g, double b) {
    return std::abs(r - 0.15) < 0.06 && std::abs(g - 0.3) < 0.06 && std::abs(b - 0.5) < 0.06;
  };
  EXPECT_GT(t.shot.share(0, 0, 1, 1, loadingBlue), 0.85);
  EXPECT_GT(t.shot.share(0.35, 0.4, 0.65, 0.52, bright), 0.05);
}

// In a level: Enter presses the instructions' button, E starts the engine,
// Escape pauses and resumes, and the pause panel's "Menu" (after "Resume" and
// "Restart") leaves the level.
TEST_F(Keyboard, PlaysALevelAndLeavesIt) {
  // A pause after each key that changes the screen, as a person waits to see it.
  const Typed t = typeInto(scratch, std::vector<std::string>{"--mode", "route", "--level", "1"} + kHalfSize,
                           {"key Return", "sleep 0.3", "key e", "sleep 0.3", "key Escape", "sleep 0.4", "key Escape",
                            "sleep 0.4", "key Escape", "sleep 0.4", "key Right Right Return"},
                           6);
  expectInOrder(t.events, {{"/Canvas/InstructionPanal", false},
                           {"/Canvas/LevelPausedPanal", true},
                           {"/Canvas/LevelPausedPanal", false},
                           {"/Canvas/LevelPausedPanal", true}});
  const auto engine = eventsOf(t.events, "engine");
  ASSERT_FALSE(engine.empty());
  EXPECT_EQ(engine[0]["on"], true);
  std::vector<double> scales;
  for (const auto& e : eventsOf(t.events, "timescale")) scales.push_back(e["v"]);
  EXPECT_GE(scales.size(), 3u);
  std::vector<std::string> scenes;
  for (const auto& e : eventsOf(t.events, "scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"SampleScene", "Loader"}));
}

// The focus of a panel moves only when the player means it: W still held from
// driving when the pause panel comes up moves nothing (nor do its repeats),
// Up on a panel of one row stays where it is, so Enter presses "Resume".
TEST_F(Keyboard, KeysHeldFromDrivingAndArrowsAcrossARowLeaveTheFocus) {
  const Typed t = typeInto(scratch, std::vector<std::string>{"--mode", "route", "--level", "1"} + kHalfSize,
                           {"key Return", "sleep 0.3", "key e", "sleep 0.2", "keydown w", "sleep 0.6", "key Escape",
                            "sleep 1.2", "keyup w", "sleep 0.2", "key Up", "sleep 0.2", "key Return"},
                           6);
  expectInOrder(t.events, {{"/Canvas/InstructionPanal", false},
                           {"/Canvas/LevelPausedPanal", true},
                           {"/Canvas/LevelPausedPanal", false}});
  std::vector<std::string> scenes;
  for (const auto& e : eventsOf(t.events, "scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, std::vector<std::string>{"SampleScene"});  // "Menu" was never pressed
}

// Muted, the window opens no sound device at all: nothing of the sound
// system's own complaints where there is no device (as under Xvfb).
TEST_F(WindowSession, MutedOpensNoSoundDevice) {
  const RunResult r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", BUSGAME_EXE, "play", "--scene",
                                  "Menu", "--mute", "--frames", "5", "--size", "640x360", "--data-dir",
                                  scratch.path("data").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("ALSA"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("sound"), std::string::npos) << r.err;
}

// --frame-phases names each part of a frame that ran, in the order they run;
// a tinted level's frame has its image effects between the view and the upscale.
TEST_F(WindowSession, FramePhasesNameEachPartOfAFrame) {
  const RunResult r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", BUSGAME_EXE, "play", "--mode",
                                  "route", "--level", "1", "--mute", "--frames", "90", "--size", "640x360",
                                  "--frame-phases", "--data-dir", scratch.path("data").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const size_t line = r.err.find("busgame play: frame phases (ms a frame): ");
  ASSERT_NE(line, std::string::npos) << r.err;
  const std::string phases = r.err.substr(line, r.err.find('\n', line) - line);
  size_t at = 0;
  for (const char* part : {"3D view ", "image effects ", "upscale ", "screens laid out ", "screens drawn ", "swap ",
                           "game step ", "; total "}) {
    const size_t found = phases.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " in " << phases;
    at = found;
  }
  EXPECT_NE(phases.find("over 30 frames"), std::string::npos) << phases;  // those after the first second
}

TEST_F(WindowSession, BadOptionsAreRefusedBeforeAWindowOpens) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"play", "--size", "12by7"}, {"play", "--frames", "0"}, {"play", "--level", "2"},
        {"play", "--mode", "route"}, {"play", "--screenshot"}}) {
    const RunResult r = runBusgame(args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_NE(r.err.find("busgame play: "), std::string::npos) << r.err;
  }
}

// A flag of the runner's (--trace-poses) takes no value: the play option after
// it is still read as one.
TEST_F(WindowSession, RunnerFlagLeavesTheNextPlayOptionAlone) {
  const RunResult r = runBusgame({"play", "--trace", "-", "--trace-poses", "--size", "12by7"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--size"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << r.err;
}

}  // namespace

#endif  // BUSGAME_HAVE_WINDOW
