// The screen tint as a player sees it, under Xvfb with Mesa's software
// renderer: the same route start drawn with the driving camera's tint off,
// with a strong yellow tint, with a tint whose shader does not build, and with
// one whose shader turns the picture grey (more than a recolouring, so it is
// drawn as it is, not folded into the upscale). The tinted frame is the untinted one
// drawn towards yellow by the level set; the shader that does not build passes
// the frame through unchanged.
#include <gtest/gtest.h>

#ifdef BUSGAME_HAVE_WINDOW

#include <stb_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "e2e_support.h"

using namespace e2e;

namespace {

using Rgb = std::array<double, 3>;

// A copy of the game's content with the route's driving camera's tint set by
// `tint` (null: no tint component) and, when `brokenShader`, a tint shader
// whose shader is `shader` when given.
std::filesystem::path contentWith(const Scratch& s, const nlohmann::json* tint, const char* shader = nullptr) {
  const auto dir = s.path("content");
  std::filesystem::copy(BUSGAME_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
  const auto sceneFile = dir / "scenes" / "sample_scene.json";
  nlohmann::json scene = nlohmann::json::parse(readFile(sceneFile));
  bool found = false;
  for (auto& o : scene["objects"])
    if (o["name"] == "MainDRVcam") {
      auto& comps = o["components"];
      for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]["type"] == "Vintage") {
          if (tint)
            comps[i] = *tint;
          else
            comps.erase(i);
          found = true;
          break;
        }
    }
  EXPECT_TRUE(found) << "the route's driving camera carries no tint";
  std::ofstream(sceneFile) << scene.dump();
  if (shader) std::ofstream(dir / "shaders" / "vintage.frag") << shader;
  return dir;
}

// The mean colour of a band of the 3D view that no screen covers at the
// route's start (the sky over the street ahead, below the timer).
Rgb shotMean(const Scratch& s, const std::filesystem::path& content) {
  const auto png = s.path("shot.png");
  const RunResult r = runProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", BUSGAME_EXE, "play", "--content",
                                  content.string(), "--mode", "route", "--level", "1", "--seed", "1", "--data-dir",
                                  s.path("data").string(), "--frames", "20", "--screenshot", png.string(), "--mute",
                                  "--quiet"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  int w = 0, h = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(png.c_str(), &w, &h, &channels, 3), stbi_image_free);
  if (!data) {
    ADD_FAILURE() << "no screenshot";
    return {};
  }
  Rgb sum{};
  long n = 0;
  for (int y = int(0.12 * h); y < int(0.2 * h); ++y)
    for (int x = int(0.45 * w); x < int(0.55 * w); ++x, ++n)
      for (int c = 0; c < 3; ++c) sum[size_t(c)] += data.get()[size_t(y * w + x) * 3 + size_t(c)] / 255.0;
  for (double& v : sum) v /= double(n);
  return sum;
}

class WindowTint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  }
};

TEST_F(WindowTint, TintDrawsTheFrameTowardsItsColourByItsLevelAndABrokenShaderPassesItThrough) {
  const nlohmann::json strongYellow = {{"type", "Vintage"},
                                       {"Yellow", {1.0, 0.9, 0.0, 1.0}},
                                       {"YellowLevel", 0.5},
                                       {"CyanLevel", 0.0},
                                       {"MagentaLevel", 0.0}};
  const char* grey =
      "#version 330 core\nin vec2 vUV;\nout vec4 fragColor;\nuniform sampler2D _MainTex;\n"
      "void main() { vec4 c = texture(_MainTex, vUV);\n"
      "  fragColor = vec4(vec3(dot(c.rgb, vec3(0.3, 0.6, 0.1))), c.a); }\n";
  const Scratch plainDir, tintedDir, brokenDir, greyDir;
  const Rgb plain = shotMean(plainDir, contentWith(plainDir, nullptr));
  const Rgb tinted = shotMean(tintedDir, contentWith(tintedDir, &strongYellow));
  const Rgb broken = shotMean(brokenDir, contentWith(brokenDir, &strongYellow, "#version 330 core\nthis is not a shader\n"));
  const Rgb greyed = shotMean(greyDir, contentWith(greyDir, &strongYellow, grey));
  const Rgb yellow{1.0, 0.9, 0.0};
  for (size_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(tinted[c], 0.5 * plain[c] + 0.5 * yellow[c], 0.02);
    EXPECT_NEAR(broken[c], plain[c], 0.01);
    EXPECT_NEAR(greyed[c], 0.3 * plain[0] + 0.6 * plain[1] + 0.1 * plain[2], 0.01);
  }
  EXPECT_GT(plain[2] - tinted[2], 0.15);  // the blue of the sky plainly gone yellow
}

}  // namespace

#endif
