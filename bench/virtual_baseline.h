#pragma once
// A plain polymorphic object for the Update-pass baseline. Its class is
// defined in virtual_baseline.cpp only, so callers make real virtual calls.
#include <memory>

namespace baseline {

struct Base {
  virtual ~Base() = default;
  virtual void Update() = 0;
};

// An object whose Update increments a counter, like the engine benchmark's component.
std::unique_ptr<Base> makePlain();

}  // namespace baseline
