#include "colour_map.h"

#include <algorithm>
#include <cmath>

namespace bg::window {

namespace {

// Each output byte is the shader's value rounded once; a fit from rounded
// bytes strays a little more.
constexpr double kTolerance = 1.5 / 255;

}  // namespace

bool ColourMap::identity() const {
  for (int c = 0; c < 3; ++c)
    if (std::abs(scale[c] - 1) > 0.5f / 255 || std::abs(offset[c]) > 0.5f / 255) return false;
  return true;
}

std::vector<std::uint8_t> probeColours() {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kProbeSide * kProbeSide * 4));
  // A fixed pseudo-random spread (each channel on its own, so a shader that
  // mixes channels cannot pass for one that scales them), the cube's corners first.
  std::uint32_t state = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const size_t pixel = i / 4, channel = i % 4;
    if (pixel < 8 && channel < 3) {
      pixels[i] = (pixel >> channel) & 1 ? 255 : 0;
      continue;
    }
    state = state * 1664525u + 1013904223u;
    pixels[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return pixels;
}

std::optional<ColourMap> fitColourMap(const std::vector<std::uint8_t>& in, const std::vector<std::uint8_t>& out) {
  if (in.size() != out.size() || in.size() < 8 || in.size() % 4 != 0) return std::nullopt;
  const size_t n = in.size() / 4;
  for (size_t p = 0; p < n; ++p)
    if (std::abs(int(in[p * 4 + 3]) - int(out[p * 4 + 3])) > 1) return std::nullopt;
  ColourMap map;
  for (size_t c = 0; c < 3; ++c) {
    // Least squares of out against in for this channel.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t p = 0; p < n; ++p) {
      const double x = in[p * 4 + c] / 255.0, y = out[p * 4 + c] / 255.0;
      sx += x;
      sy += y;
      sxx += x * x;
      sxy += x * y;
    }
    const double count = static_cast<double>(n);
    const double spread = sxx - sx * sx / count;
    if (spread <= 0) return std::nullopt;
    const double scale = (sxy - sx * sy / count) / spread;
    const double offset = (sy - scale * sx) / count;
    if (scale < -kTolerance || scale > 1 + kTolerance || offset < -kTolerance || offset > 1 + kTolerance)
      return std::nullopt;
    for (size_t p = 0; p < n; ++p) {
      const double x = in[p * 4 + c] / 255.0, y = out[p * 4 + c] / 255.0;
      // What the window would hold: the blend clamps as the shader's output does.
      if (std::abs(std::clamp(x * scale + offset, 0.0, 1.0) - y) > kTolerance) return std::nullopt;
    }
    map.scale[c] = static_cast<float>(std::clamp(scale, 0.0, 1.0));
    map.offset[c] = static_cast<float>(std::clamp(offset, 0.0, 1.0));
  }
  return map;
}

}  // namespace bg::window
