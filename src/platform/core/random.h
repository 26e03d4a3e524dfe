#pragma once
// The game's one random generator (xoshiro256**, seeded through splitmix64),
// so that a seeded run is the same on every machine and library.
#include <cstdint>

namespace bg {

class Random {
 public:
  Random();  // seeded from the clock
  explicit Random(uint64_t seed) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();
  // Uniform in [min, max); min when max <= min.
  int range(int min, int max);
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  uint64_t s_[4];
};

}  // namespace bg
