/*
 * Turns a trace, one JSON object per line, into the path a map draws. The lines are checked one at
 * a time and gathered into drives, and a drive that switched on the level's object replaces the
 * one kept before it. Only then is the kept drive read: poses go straight into the result, while
 * labelled events wait until all the poses are known and can give them a place. Rests come last,
 * worked out from the finished pose list. Field types are checked before a field is read, so the
 * later reads with defaults meet either the right type or no field.
 */
#include "trace_path.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "platform/store/atomic_file.h"
#include <nlohmann/json.hpp>

namespace bg::map {

namespace {

// A path without a slash is returned whole; "/Canvas/Fail" gives "Fail".
std::string lastSegment(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The label of an event a map shows, or "" for the kinds it leaves out.
std::string labelOf(const nlohmann::json& e) {
  const std::string kind = e.value("ev", "");
  if (kind == "engine") return e.value("on", false) ? "engine on" : "engine off";
  if (kind == "store") return e.value("key", "") + "=" + std::to_string(e.value("v", 0));
  if (kind == "fault") return "fault: " + e.value("what", "");
  // Only a failed check gets a label. A missing "ok" counts as passed.
  if (kind == "expect" && !e.value("ok", true)) return "line " + std::to_string(e.value("line", 0)) + " failed";
  if (kind == "active" && e.value("on", false)) {
    // The level's outcome panels, whatever the mode calls them.
    const std::string name = lastSegment(e.value("obj", ""));
    // Both spellings are accepted, and the match is case-sensitive. Only the last path segment is
    // searched, so a parent's name cannot produce an outcome.
    if (name.find("Compelete") != std::string::npos || name.find("Complete") != std::string::npos) return "complete";
    if (name.find("Fail") != std::string::npos) return "failed";
  }
  // The caller drops events with an empty label, so this is how a kind stays off the map.
  return "";
}

// Splits the poses into runs whose neighbouring poses lie less than kRestMove apart, and keeps the
// runs that last at least kRestTime. With poses at 0, 0.5, 1 and 1.5 s on one spot and the next
// one a metre away, the move closes the run at 1.5 s and gives a rest from 0 to 1.5, placed at its
// first pose.
void findRests(DrivenPath& d) {
  size_t runStart = 0;
  auto close = [&](size_t end) {  // poses [runStart, end] stood still
    // While the bus is moving, each run is a single pose; such a run has no length and is passed
    // over.
    if (end > runStart && d.poses[end].t - d.poses[runStart].t >= kRestTime)
      d.rests.push_back({d.poses[runStart].at, d.poses[runStart].t, d.poses[end].t});
  };
  for (size_t i = 1; i < d.poses.size(); ++i) {
    const Point a = d.poses[i - 1].at, b = d.poses[i].at;
    if (std::hypot(b.x - a.x, b.z - a.z) >= kRestMove) {
      close(i - 1);
      runStart = i;
    }
  }
  // No move ends the final run, so it is closed here. The emptiness test keeps size() - 1 from
  // wrapping round.
  if (!d.poses.empty()) close(d.poses.size() - 1);
}

// The fields a map reads must have the type the trace writes them with: a
// hand-edited or foreign trace is refused where it is wrong.
void checkFields(const nlohmann::json& e) {
  // Pairs each field name with the JSON type test it must pass. A field that a map starts to read
  // belongs here too, because value() throws the library's own exception on a wrong type, without
  // the file and line.
  const struct {
    const char* name;
    bool (nlohmann::json::*is)() const noexcept;
    const char* type;
  } fields[] = {{"ev", &nlohmann::json::is_string, "a string"},   {"name", &nlohmann::json::is_string, "a string"},
                {"obj", &nlohmann::json::is_string, "a string"},  {"key", &nlohmann::json::is_string, "a string"},
                {"what", &nlohmann::json::is_string, "a string"}, {"on", &nlohmann::json::is_boolean, "true or false"},
                {"ok", &nlohmann::json::is_boolean, "true or false"}, {"t", &nlohmann::json::is_number, "a number"},
                {"yaw", &nlohmann::json::is_number, "a number"},  {"v", &nlohmann::json::is_number_integer, "an integer"},
                {"line", &nlohmann::json::is_number_integer, "an integer"}};
  for (const auto& f : fields) {
    const auto it = e.find(f.name);
    // An absent field is fine, but one that is present as null fails its test.
    if (it != e.end() && !((*it).*f.is)()) throw MapError(std::string("\"") + f.name + "\" must be " + f.type);
  }
  if (const auto p = e.find("p"); p != e.end()) {
    if (!p->is_array() || p->size() != 3 || !(*p)[0].is_number() || !(*p)[1].is_number() || !(*p)[2].is_number())
      throw MapError("\"p\" must be a list of three numbers");
  }
}

}  // namespace

DrivenPath readDrivenPath(const std::filesystem::path& file, const std::string& sceneName,
                          const std::string& levelObject, const std::string& levelName) {
  std::string text, error;
  switch (readWholeFile(file, text, error, kMaxTraceBytes)) {
    case ReadResult::Ok:
      break;
    case ReadResult::Missing:
      throw MapError("cannot read the trace " + file.string() + ": no such file");
    default:
      throw MapError("cannot read the trace: " + error);
  }
  // The drives in the trace: each load of the scene starts one. The one
  // drawn is the last in which the level's own object was switched on.
  std::vector<nlohmann::json> events, drive;
  bool ofThisLevel = false, found = false;
  // Ends the current group of events, keeping it only if the level's object was switched on in it.
  // A later match overwrites an earlier one, which makes the last drive win. The clear() also
  // matters after the move, since a moved-from vector has no guaranteed contents.
  auto endDrive = [&] {
    if (ofThisLevel) {
      drive = std::move(events);
      found = true;
    }
    events.clear();
    ofThisLevel = false;
  };
  size_t at = 0;
  for (int number = 1; at < text.size(); ++number) {
    // The last line may lack a newline, so it then runs to the end of the text.
    size_t next = text.find('\n', at);
    if (next == std::string::npos) next = text.size();
    const std::string_view line(text.data() + at, next - at);
    at = next + 1;
    // Blank lines are skipped but still counted, so the numbers in errors agree with the file.
    if (line.empty()) continue;
    const std::string where = file.string() + ": line " + std::to_string(number) + ": ";
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so fails
    // the same test as a bare number or list.
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) throw MapError(where + "not a JSON object");
    try {
      checkFields(e);
    } catch (const MapError& bad) {
      throw MapError(where + bad.what());
    }
    const std::string kind = e.value("ev", "");
    // The drive is closed before this event is stored, so the scene load becomes the first event
    // of the new drive.
    if (kind == "scene" && e.value("name", "") == sceneName) endDrive();
    if (kind == "active" && e.value("on", false) && e.value("obj", "") == levelObject) ofThisLevel = true;
    events.push_back(std::move(e));
  }
  // No further scene load follows the last drive, so it is closed by hand.
  endDrive();
  if (!found)
    throw MapError("the trace " + file.string() + " holds no drive of " + levelName + " (" + levelObject +
                   " is never switched on in " + sceneName + ")");
  events = std::move(drive);

  DrivenPath d;
  std::vector<std::pair<double, std::pair<std::string, std::string>>> marks;  // t, kind, label
  for (const nlohmann::json& e : events) {
    const std::string kind = e.value("ev", "");
    const double t = e.value("t", 0.0);
    if (kind == "pose") {
      // A pose without a position is left out. Otherwise x and z are kept and the height, p[1], is
      // dropped.
      const auto p = e.find("p");
      if (p == e.end()) continue;
      d.poses.push_back({t, {(*p)[0].get<double>(), (*p)[2].get<double>()}, e.value("yaw", 0.0)});
    } else if (const std::string label = labelOf(e); !label.empty()) {
      marks.push_back({t, {kind, label}});
    }
  }
  if (d.poses.empty())
    throw MapError("the trace " + file.string() + " has no bus poses; write it with busgame run --trace FILE --trace-poses");
  // Each event where the bus was at the latest pose not after it.
  size_t i = 0;
  // The index i only moves forward, which relies on events and poses both being in time order.
  // With poses at 1, 2 and 3 s, an event at 2.5 s is put at the pose of 2 s; one at 0.5 s gets the
  // first pose, as there is none before it.
  for (const auto& [t, what] : marks) {
    while (i + 1 < d.poses.size() && d.poses[i + 1].t <= t + 1e-9) ++i;
    d.events.push_back({d.poses[i].at, t, what.first, what.second});
  }
  findRests(d);
  return d;
}

}  // namespace bg::map
