#include "game/level_timer.h"

#include <cmath>
#include <string>

#include "game/timer_label.h"

namespace bg {

bool StepLevelTimer(bool& running, float& leftTime, int32_t& minutes, int32_t& seconds, const Ref<Label>& label,
                    float deltaTime) {
  if (!running || !(leftTime > 0)) return false;
  leftTime -= deltaTime;
  minutes = static_cast<int32_t>(std::floor(leftTime / 60));
  seconds = static_cast<int32_t>(std::floor(std::fmod(leftTime, 60.0f)));
  if (leftTime > 0) {
    // The label is set every frame but changes once a second: the text for the
    // last minutes and seconds is kept rather than formatted again.
    thread_local int32_t lastMinutes = -1, lastSeconds = -1;
    thread_local std::string lastText;
    if (minutes != lastMinutes || seconds != lastSeconds || lastText.empty()) {
      lastText = FormatTimerLabel(minutes, seconds);
      lastMinutes = minutes;
      lastSeconds = seconds;
    }
    label->setText(lastText);
    return false;
  }
  label->setText(kTimerRunOut);
  running = false;
  return true;
}

}  // namespace bg
