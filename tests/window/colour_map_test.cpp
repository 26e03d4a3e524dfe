// An effect's shader is folded into the upscale only when the probe shows it
// recolours each pixel on its own by one scale and offset per channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "window/render/colour_map.h"

using namespace bg::window;

namespace {

using Shade = std::function<void(std::uint8_t* rgba, size_t pixel)>;

// The probe's colours through `shade`, rounded to bytes as a picture holds them.
std::vector<std::uint8_t> through(const Shade& shade) {
  std::vector<std::uint8_t> out = probeColours();
  for (size_t p = 0; p < out.size() / 4; ++p) shade(&out[p * 4], p);
  return out;
}

std::uint8_t byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// The screen tint's arithmetic: towards three colours in turn, each by its level.
void tint(std::uint8_t* c, size_t) {
  const double colours[3][3] = {{1, 235 / 255.0, 4 / 255.0}, {0, 1, 1}, {1, 0, 1}};
  const double levels[3] = {0.01, 0.03, 0.04};
  for (int k = 0; k < 3; ++k) {
    double v = c[k] / 255.0;
    for (int t = 0; t < 3; ++t) v = v + (colours[t][k] - v) * levels[t];
    c[k] = byte(v);
  }
}

TEST(ColourMap, TheTintFitsWithItsScaleAndOffset) {
  const auto map = fitColourMap(probeColours(), through(tint));
  ASSERT_TRUE(map);
  const double scale = 0.99 * 0.97 * 0.96;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(map->scale[c], scale, 0.005) << c;
  EXPECT_NEAR(map->offset[0], (0.01 * 0.97 + 0.0) * 0.96 + 0.04, 0.005);  // red: yellow's, then magenta's
  EXPECT_NEAR(map->offset[1], (0.01 * 235 / 255.0 * 0.97 + 0.03) * 0.96, 0.005);
  EXPECT_FALSE(map->identity());
}

TEST(ColourMap, APassThroughIsTheIdentity) {
  const auto map = fitColourMap(probeColours(), probeColours());
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->identity());
}

TEST(ColourMap, ShadersThatDoMoreThanRecolourAreNotFolded) {
  const struct {
    const char* what;
    Shade shade;
  } cases[] = {
      {"channels swapped", [](std::uint8_t* c, size_t) { std::swap(c[0], c[2]); }},
      {"grey", [](std::uint8_t* c, size_t) { c[0] = c[1] = c[2] = byte((c[0] + c[1] + c[2]) / 765.0); }},
      {"darker towards the edge", [](std::uint8_t* c, size_t p) {
         const double edge = (p % kProbeSide) / double(kProbeSide);
         for (int k = 0; k < 3; ++k) c[k] = byte(c[k] / 255.0 * (1 - 0.3 * edge));
       }},
      {"alpha made opaque", [](std::uint8_t* c, size_t) { c[3] = 255; }},
      {"brightened past 1", [](std::uint8_t* c, size_t) {
         for (int k = 0; k < 3; ++k) c[k] = byte(c[k] / 255.0 * 1.5);
       }},
      {"inverted", [](std::uint8_t* c, size_t) {
         for (int k = 0; k < 3; ++k) c[k] = static_cast<std::uint8_t>(255 - c[k]);
       }},
  };
  for (const auto& c : cases) EXPECT_FALSE(fitColourMap(probeColours(), through(c.shade))) << c.what;
  EXPECT_FALSE(fitColourMap(probeColours(), {})) << "nothing read back";
}

}  // namespace
