#pragma once
// The level timer label shared by the route and challenge countdowns.
#include <string>

namespace bg {

// n in the timer's number format: at least two digits with a space before the
// units digit, so 6 is "0 6", 45 is "4 5" and 0 is "0 0".
std::string FormatTimerNumber(int n);
// "minutes : seconds" in that format: "0 6 : 4 4".
std::string FormatTimerLabel(int minutes, int seconds);
// What the label shows once the time has run out.
inline constexpr const char* kTimerRunOut = "0 0 : 0 0";

}  // namespace bg
