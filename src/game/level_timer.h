#pragma once
// One frame of a level countdown, shared by the route countdown and the
// challenge coin-level timer: the same arithmetic, label and run-out rule.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace bg {

// While `running` and time is left: takes `deltaTime` (game time) off
// `leftTime`, splits the rest into `minutes` and `seconds` and shows it on
// `label`. On the frame the time drops to 0 or below the label reads
// kTimerRunOut, `running` turns false and the result is true: the caller
// then fails its level. A missing label is a content fault of the frame.
bool StepLevelTimer(bool& running, float& leftTime, int32_t& minutes, int32_t& seconds, const Ref<Label>& label,
                    float deltaTime);

}  // namespace bg
