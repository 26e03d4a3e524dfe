/*
 * Turns minutes and seconds into the spaced label text, keeping a sign in front: -5 gives "-0 5".
 */
#include "game/timer_label.h"

#include <cstdlib>

namespace bg {

std::string FormatTimerNumber(int n) {
  // Widened before the absolute value, because the smallest int has no positive int.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(n)));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  digits.insert(digits.size() - 1, " ");
  return n < 0 ? "-" + digits : digits;
}

std::string FormatTimerLabel(int minutes, int seconds) {
  return FormatTimerNumber(minutes) + " : " + FormatTimerNumber(seconds);
}

}  // namespace bg
