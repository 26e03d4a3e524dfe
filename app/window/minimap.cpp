#include "minimap.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "platform/vehicle/bus_vehicle.h"
#include "progress/level_selection.h"

namespace bg::window {

namespace {

// Metres from the bus to the map's edge.
constexpr float kReach = 80;
// Guide arrows lie every few metres: the target is this many along from the nearest.
constexpr size_t kArrowsAhead = 6;

std::optional<GameMode> modeOf(const Engine& engine) {
  const int index = engine.activeSceneIndex();
  if (index < 0 || static_cast<size_t>(index) >= engine.buildList().size()) return std::nullopt;
  const std::string& name = engine.buildList()[static_cast<size_t>(index)].name;
  for (GameMode m : {GameMode::Route, GameMode::Challenge, GameMode::Stunt})
    if (name == modeScene(m)) return m;
  return std::nullopt;
}

int levelOf(GameMode m) {
  switch (m) {
    case GameMode::Route:
      return LevelSelection::Level_num;
    case GameMode::Challenge:
      return LevelSelection::Level_num1;
    case GameMode::Stunt:
      return LevelSelection::Level_num2;
  }
  return 0;
}

}  // namespace

void Minimap::endFrame() {
  if (!tried_) {
    tried_ = true;
    if (const std::optional<GameMode> mode = modeOf(engine_)) {
      route_ = *mode == GameMode::Route;
      try {
        layout_ = map::gatherLevelLayout(engine_, *mode, levelOf(*mode));
      } catch (const map::MapError&) {
        layout_.reset();  // a level the content lacks: the game says so itself; no map
      }
    }
  }
  bus_.reset();
  target_.reset();
  const BusVehicle* bus = BusVehicle::current();
  if (!layout_ || !bus || !bus->gameObject().activeInHierarchy()) return;
  const GameObject& b = bus->gameObject();
  const Vec3 p = b.position(), f = b.forward();
  bus_ = glm::vec3(p.x, p.z, std::atan2(f.x, f.z));
  // The route shows one marker at a time: the active one is the target.
  if (route_) {
    if (const GameObject* marker = engine_.FindWithTag("CheckPoint").tryGet())
      target_ = glm::vec2(marker->position().x, marker->position().z);
    return;
  }
  const std::vector<map::Marker>& arrows = layout_->markers;
  if (arrows.empty()) return;
  size_t nearest = 0;
  double best = 1e30;
  for (size_t i = 0; i < arrows.size(); ++i) {
    const double d = std::hypot(arrows[i].at.x - p.x, arrows[i].at.z - p.z);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  const map::Point& t = arrows[std::min(arrows.size() - 1, nearest + kArrowsAhead)].at;
  target_ = glm::vec2(t.x, t.z);
}

void Minimap::draw(ImDrawList& dl, float x, float y, float side, float s) const {
  if (!shown()) return;
  const glm::vec2 centre(x + side / 2, y + side / 2);
  const float k = side / 2 / kReach;  // pixels per metre
  const float c = std::cos(bus_->z), sn = std::sin(bus_->z);
  // World x, z to the map, heading up: the bus's forward points to the top.
  auto toMap = [&](double wx, double wz) {
    const float dx = static_cast<float>(wx) - bus_->x, dz = static_cast<float>(wz) - bus_->y;
    const float right = dx * c - dz * sn, ahead = dx * sn + dz * c;
    return ImVec2(centre.x + right * k, centre.y - ahead * k);
  };
  dl.AddRectFilled(ImVec2(x, y), ImVec2(x + side, y + side), IM_COL32(20, 40, 24, 200), 14 * s);
  dl.PushClipRect(ImVec2(x + 3 * s, y + 3 * s), ImVec2(x + side - 3 * s, y + side - 3 * s), true);
  for (const map::Outline& road : layout_->roads) {
    if (road.points.size() < 3) continue;
    ImVec2 pts[16];
    const size_t n = std::min<size_t>(road.points.size(), 16);
    for (size_t i = 0; i < n; ++i) pts[i] = toMap(road.points[i].x, road.points[i].z);
    dl.AddConvexPolyFilled(pts, static_cast<int>(n), IM_COL32(150, 150, 160, 255));
  }
  if (target_) {
    ImVec2 t = toMap(target_->x, target_->y);
    // A target off the map sits on its edge, in its direction.
    const ImVec2 d(t.x - centre.x, t.y - centre.y);
    const float reach = side / 2 - 12 * s, len = std::hypot(d.x, d.y);
    if (len > reach) t = ImVec2(centre.x + d.x / len * reach, centre.y + d.y / len * reach);
    dl.AddCircleFilled(t, 8 * s, IM_COL32(255, 210, 40, 255));
    dl.AddCircle(t, 8 * s, IM_COL32(90, 60, 0, 255), 0, 2 * s);
  }
  // The bus: an arrowhead pointing up.
  const float b = 16 * s;
  dl.AddTriangleFilled(ImVec2(centre.x, centre.y - b), ImVec2(centre.x - b * 0.7f, centre.y + b * 0.8f),
                       ImVec2(centre.x + b * 0.7f, centre.y + b * 0.8f), IM_COL32(240, 60, 60, 255));
  dl.AddTriangle(ImVec2(centre.x, centre.y - b), ImVec2(centre.x - b * 0.7f, centre.y + b * 0.8f),
                 ImVec2(centre.x + b * 0.7f, centre.y + b * 0.8f), IM_COL32(255, 255, 255, 255), 2 * s);
  dl.PopClipRect();
  dl.AddRect(ImVec2(x, y), ImVec2(x + side, y + side), IM_COL32(255, 255, 255, 90), 14 * s, 0, 2 * s);
}

}  // namespace bg::window
