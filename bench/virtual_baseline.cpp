/*
 * Counts updates in a type private to this file, handed out as an owned Base.
 */
#include "virtual_baseline.h"

namespace baseline {
namespace {
struct Plain : Base {
  long count = 0;
  void Update() override { ++count; }
};
}  // namespace

std::unique_ptr<Base> makePlain() { return std::make_unique<Plain>(); }

}  // namespace baseline
