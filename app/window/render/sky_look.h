#pragma once
// The light and sky of a scene, read from its sky box material's colour: a
// bright noon sky gives a high white sun, a warm one (dawn, dusk) a low
// orange sun and longer shadows, a dark or grey one a dim, hazy light. The
// horizon colour is also the fog's, so the distance melts into the sky.
#include <glm/glm.hpp>

#include "platform/core/math.h"

namespace bg::window {

struct SkyLook {
  glm::vec3 zenith, horizon, ground;
  glm::vec3 toSun;  // unit vector towards the sun
  glm::vec3 sunColor, ambientSky, ambientGround;
  float fogDensity;  // per metre

  static SkyLook from(Color sky);
};

}  // namespace bg::window
