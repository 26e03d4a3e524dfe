#pragma once
// The bus's driven path read back from a run's trace (its "pose" events, which
// `busgame run --trace-poses` writes), with the places it came to rest and the
// events worth seeing on a map, each put where the bus was at the time.
#include <filesystem>
#include <string>
#include <vector>

#include "level_layout.h"

namespace bg::map {

struct Pose {
  double t = 0;  // game time
  Point at;
  double yaw = 0;
};

// A place where the bus stood still for a while (a stop, a wait).
struct Rest {
  Point at;
  double from = 0, to = 0;  // game time
};

// An event of the trace at the bus's place when it happened.
struct EventMark {
  Point at;
  double t = 0;
  std::string kind;   // the trace kind ("engine", "store", ...)
  std::string label;  // what it was ("engine on", "Cash=5000", "complete")
};

struct DrivenPath {
  std::vector<Pose> poses;
  std::vector<Rest> rests;
  std::vector<EventMark> events;
};

// The bus stood still when it moved less than this between poses...
inline constexpr double kRestMove = 0.05;
// ...for at least this long (game time, s).
inline constexpr double kRestTime = 1.0;

// Reads a trace file. Only the part after the last load of `sceneName` counts
// (the whole file when that scene never loads), so a trace that passed through
// the menu shows the level. Throws MapError when the file cannot be read, a
// line is not JSON, or the trace holds no poses (with a hint at --trace-poses).
DrivenPath readDrivenPath(const std::filesystem::path& trace, const std::string& sceneName);

}  // namespace bg::map
