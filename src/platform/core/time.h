#pragma once
// Frame time. Game time runs at the time scale and stands still at 0; real time
// does not. The scaled delta is capped at maximumDeltaTime of real time, so a
// long stall does not throw the game forward.
#include <cstdint>

namespace bg {

struct Time {
  double time = 0;          // game time since the engine started, s
  double unscaledTime = 0;  // real time since the engine started, s
  double fixedTime = 0;     // game time of the last fixed step, s
  float deltaTime = 0;      // this frame's game time, s
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float maximumDeltaTime = 0.333f;
  float fixedDeltaTime = 0.02f;
  uint64_t frameCount = 0;  // frames begun so far; the first frame is 1
};

}  // namespace bg
