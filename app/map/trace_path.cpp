#include "trace_path.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

namespace bg::map {

namespace {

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
  if (kind == "expect" && !e.value("ok", true)) return "line " + std::to_string(e.value("line", 0)) + " failed";
  if (kind == "active" && e.value("on", false)) {
    // The level's outcome panels, whatever the mode calls them.
    const std::string name = lastSegment(e.value("obj", ""));
    if (name.find("Compelete") != std::string::npos || name.find("Complete") != std::string::npos) return "complete";
    if (name.find("Fail") != std::string::npos) return "failed";
  }
  return "";
}

void findRests(DrivenPath& d) {
  size_t runStart = 0;
  auto close = [&](size_t end) {  // poses [runStart, end] stood still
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
  if (!d.poses.empty()) close(d.poses.size() - 1);
}

}  // namespace

DrivenPath readDrivenPath(const std::filesystem::path& file, const std::string& sceneName) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MapError("cannot read the trace " + file.string() + ": " + std::strerror(errno));
  std::vector<nlohmann::json> events;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty()) continue;
    nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_object()) throw MapError(file.string() + ": line " + std::to_string(number) + ": not a JSON object");
    if (e.value("ev", "") == "scene" && e.value("name", "") == sceneName) events.clear();
    events.push_back(std::move(e));
  }

  DrivenPath d;
  std::vector<std::pair<double, std::pair<std::string, std::string>>> marks;  // t, kind, label
  for (const nlohmann::json& e : events) {
    const std::string kind = e.value("ev", "");
    const double t = e.value("t", 0.0);
    if (kind == "pose") {
      const nlohmann::json& p = e["p"];
      if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[2].is_number()) continue;
      d.poses.push_back({t, {p[0].get<double>(), p[2].get<double>()}, e.value("yaw", 0.0)});
    } else if (const std::string label = labelOf(e); !label.empty()) {
      marks.push_back({t, {kind, label}});
    }
  }
  if (d.poses.empty())
    throw MapError("the trace " + file.string() + " has no bus poses; write it with busgame run --trace FILE --trace-poses");
  // Each event where the bus was at the latest pose not after it.
  size_t i = 0;
  for (const auto& [t, what] : marks) {
    while (i + 1 < d.poses.size() && d.poses[i + 1].t <= t + 1e-9) ++i;
    d.events.push_back({d.poses[i].at, t, what.first, what.second});
  }
  findRests(d);
  return d;
}

}  // namespace bg::map
