#pragma once
// Measurements of how the bus drives, each on a fresh bus on the flat road:
// the handling tests check them against what a bus should do, and the
// figures test prints them as a table.
#include <algorithm>
#include <cmath>

#include "bus_scene.h"

namespace bg::testing {

struct Leg {
  float seconds = 0;
  float metres = 0;
};

// Full throttle from rest until `kmh` (or `limit` seconds): time and distance.
inline Leg accelerateTo(BusScene& s, float kmh, float limit = 60) {
  const Vec3 from = s.busObject.position();
  Leg r;
  s.bus.setInputs(1, 0, 0);
  while (s.kmh() < kmh && r.seconds < limit) {
    s.step();
    r.seconds += float(BusScene::kStep);
  }
  r.metres = glm::length(s.busObject.position() - from);
  return r;
}

// From the current speed with the given brake and no throttle, until the bus
// stands (or `limit` seconds): time and distance.
inline Leg rollToRest(BusScene& s, float brake, float limit = 300) {
  const Vec3 from = s.busObject.position();
  Leg r;
  s.bus.setInputs(0, brake, 0);
  while (std::fabs(s.kmh()) > 0.05f && r.seconds < limit) {
    s.step();
    r.seconds += float(BusScene::kStep);
  }
  r.metres = glm::length(s.busObject.position() - from);
  return r;
}

// The speed the bus settles at on full throttle.
inline float topSpeed(BusScene& s) {
  s.drive(1, 0, 0, 40);
  return s.kmh();
}

// Radius of the circle driven at walking pace (about 8 km/h) on `steer`, and
// its centre's side: positive when the circle lies to the bus's right (+X).
struct Circle {
  float radius = 0;
  float side = 0;
  bool upright = true;
};
inline Circle turningCircle(BusScene& s, float steer) {
  auto cruise = [&](float st, int frames) {
    for (int i = 0; i < frames; ++i) {
      s.bus.setInputs(std::clamp((8 - s.kmh()) * 0.2f, 0.0f, 1.0f), 0, st);
      s.step();
    }
  };
  cruise(0, 300);
  cruise(steer, 100);  // into the turn
  Vec3 lo(1e9f), hi(-1e9f);
  const float firstX = s.busObject.position().x;
  Circle c;
  for (int i = 0; i < 2500; ++i) {
    cruise(steer, 1);
    lo = glm::min(lo, s.busObject.position());
    hi = glm::max(hi, s.busObject.position());
    c.upright = c.upright && s.busObject.up().y > 0.99f;
  }
  c.radius = 0.25f * ((hi.x - lo.x) + (hi.z - lo.z));
  c.side = 0.5f * (lo.x + hi.x) - firstX;
  return c;
}

}  // namespace bg::testing
