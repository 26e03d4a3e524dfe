/*
 * Turns one colour into sun, ambient light, gradient and fog through three measures: brightness,
 * warmth (red over blue) and greyness (little spread between the channels), which blend between
 * fixed colours and angles.
 */
#include "sky_look.h"

#include <algorithm>
#include <cmath>

namespace bg::window {

SkyLook SkyLook::from(Color c) {
  const glm::vec3 sky(c.r, c.g, c.b);
  const float brightness = (c.r + c.g + c.b) / 3;
  const float warmth = std::clamp((c.r - c.b) * 2.0f, 0.0f, 1.0f);
  const float grey = 1 - std::clamp((std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b})) * 3, 0.0f, 1.0f);
  SkyLook l;
  l.zenith = sky * 0.8f;
  l.horizon = glm::mix(sky, glm::vec3(1.0f, 0.97f, 0.92f), 0.4f + 0.2f * warmth);
  l.ground = glm::mix(l.horizon, glm::vec3(0.35f, 0.33f, 0.3f), 0.5f);
  // Red 0.25 above blue gives warmth 0.5 and a sun 37 degrees up; the range runs from 58 down to
  // 16.
  const float elevation = glm::radians(58.0f - 42.0f * warmth);
  const float azimuth = glm::radians(35.0f + 80.0f * warmth);
  l.toSun = glm::normalize(glm::vec3(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                                     -std::cos(elevation) * std::cos(azimuth)));
  l.sunColor = glm::mix(glm::vec3(1.0f, 0.97f, 0.9f), glm::vec3(1.0f, 0.68f, 0.4f), warmth) *
               (0.55f + 0.5f * std::clamp(brightness * 1.4f, 0.0f, 1.0f));
  l.ambientSky = glm::mix(sky, glm::vec3(0.85f), 0.4f) * 0.85f;
  l.ambientGround = glm::vec3(0.32f, 0.3f, 0.27f);
  // Warmth cancels the haze, which otherwise takes a pure grey to 0.0056.
  l.fogDensity = 0.0016f + 0.004f * grey * (1 - warmth);
  return l;
}

}  // namespace bg::window
