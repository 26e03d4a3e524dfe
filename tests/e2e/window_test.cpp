// The window as a player sees it, under Xvfb with Mesa's software renderer:
// `busgame play` runs a scenario script through the same runner as a headless
// run, and the screenshot of the last frame shows what a player would see
// there. The checks look at regions and colour shares, never at exact
// pixels, so small differences between renderers do not matter.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <stb_image.h>

#include <cstdlib>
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

Shot load(const std::filesystem::path& file) {
  Shot s;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(file.c_str(), &s.w, &s.h, &channels, 3),
                                                        stbi_image_free);
  if (data) s.rgb.assign(data.get(), data.get() + size_t(s.w) * size_t(s.h) * 3);
  return s;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// Plays `script` in a 1280x720 window under Xvfb and returns the last frame.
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
  EXPECT_EQ(shot.w, 1280);
  EXPECT_EQ(shot.h, 720);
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

TEST_F(WindowSession, ARouteLevelStartsWithItsInstructionsTimerAndHud) {
  const Shot shot = play(scratch, "at 1 expect active @GameManager.InstructionPanal\nafter 0 end\n", kRouteLevel1);
  ASSERT_FALSE(shot.rgb.empty());
  // Not a blank frame: sky above, road and grass below.
  EXPECT_GT(shot.luminance(0, 0.3, 1, 1), 0.1);
  EXPECT_LT(shot.share(0, 0, 1, 1, bright), 0.5);
  // The timer at the top centre: white digits on a dark plate.
  EXPECT_GT(shot.share(0.42, 0.01, 0.58, 0.1, bright), 0.05);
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

TEST_F(WindowSession, BadOptionsAreRefusedBeforeAWindowOpens) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"play", "--size", "12by7"}, {"play", "--frames", "0"}, {"play", "--level", "2"},
        {"play", "--mode", "route"}, {"play", "--screenshot"}}) {
    const RunResult r = runBusgame(args);
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_NE(r.err.find("busgame play: "), std::string::npos) << r.err;
  }
}

}  // namespace

#endif  // BUSGAME_HAVE_WINDOW
