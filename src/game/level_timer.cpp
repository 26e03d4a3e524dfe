/*
 * Counts one frame off a level's time and reports the run-out on the frame it happens.
 */
#include "game/level_timer.h"

#include <cmath>

#include "game/timer_label.h"

namespace bg {

bool StepLevelTimer(bool& running, float& leftTime, int32_t& minutes, int32_t& seconds, const Ref<Label>& label,
                    float deltaTime) {
  if (!running || !(leftTime > 0)) return false;
  leftTime -= deltaTime;
  // 125.5 s left gives 2 minutes and 5 seconds.
  minutes = static_cast<int32_t>(std::floor(leftTime / 60));
  seconds = static_cast<int32_t>(std::floor(std::fmod(leftTime, 60.0f)));
  if (leftTime > 0) {
    label->setText(FormatTimerLabel(minutes, seconds));
    return false;
  }
  // At -0.01 both parts floor to -1, hence the fixed text.
  label->setText(kTimerRunOut);
  running = false;
  return true;
}

}  // namespace bg
