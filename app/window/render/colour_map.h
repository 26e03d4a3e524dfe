#pragma once
// A camera image effect that only recolours each pixel on its own, the same
// way everywhere (a tint: out = in * scale + offset, channel by channel), can
// be applied by the upscale to the window itself: the window is cleared to the
// offset and the picture blended over it times the scale. The software
// renderer takes that blended copy on its fast eight-bit path, where the
// effect's own shader would cost a full pass of its general one.
//
// Whether an effect is such a map is found out by running its shader over a
// small probe picture of known colours and fitting the map to what came out.
#include <cstdint>
#include <optional>
#include <vector>

namespace bg::window {

struct ColourMap {
  float scale[3] = {1, 1, 1};
  float offset[3] = {0, 0, 0};
  // Whether the map leaves every colour as it is.
  bool identity() const;
};

// The probe picture's side in pixels, and its colours: side x side RGBA
// pixels, row by row, spread over the colour cube with its corners among them.
inline constexpr int kProbeSide = 16;
std::vector<std::uint8_t> probeColours();

// The map that takes the probe's colours `in` to `out` (RGBA bytes, pixel for
// pixel), or none when the shader did anything else: a pixel off the fitted
// map by more than rounding, alpha changed, channels mixed, or a scale or
// offset outside 0..1 (what a blend can apply).
std::optional<ColourMap> fitColourMap(const std::vector<std::uint8_t>& in, const std::vector<std::uint8_t>& out);

}  // namespace bg::window
