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

// Traces of whole campaigns with poses are tens of megabytes; this is no trace.
inline constexpr std::size_t kMaxTraceBytes = std::size_t{1} << 30;

// Reads a trace file (a regular file of at most kMaxTraceBytes). Only the
// drive of the level drawn counts: the part from a load of `sceneName` to the
// next, the last one in which `levelObject` (the level's own object) is
// switched on, so a campaign's trace shows that level's drive. Throws
// MapError, naming the file and line, when the file cannot be read, a line is
// not a JSON object or has a field of the wrong type, the trace holds no drive
// of the level (`levelName`, "route level 3", says which), or no poses (with a
// hint at --trace-poses).
DrivenPath readDrivenPath(const std::filesystem::path& trace, const std::string& sceneName,
                          const std::string& levelObject, const std::string& levelName);

}  // namespace bg::map
