#pragma once
// The map in the corner of a level: the level's roads as `busgame map` lays
// them out (app/map), turned so that the bus always heads up, the bus at the
// centre and the next target (the route marker the guidance shows, or the
// guide arrows further along the road) as a ring. Gathered once per level from
// the running scene; nothing of the game is changed.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "map/level_layout.h"
#include "platform/core/engine.h"

struct ImDrawList;

namespace bg::window {

class Minimap : public System {
 public:
  explicit Minimap(Engine& engine) : engine_(engine) {}
  void sceneLoaded() override { layout_.reset(); tried_ = false; }
  void endFrame() override;

  // Draws the map in the square at (x, y) of `side` pixels; nothing outside a level.
  void draw(ImDrawList& dl, float x, float y, float side, float scale) const;
  bool shown() const { return layout_.has_value() && bus_.has_value(); }

 private:
  Engine& engine_;
  bool tried_ = false;
  bool route_ = false;  // the route shows its markers one at a time
  std::optional<map::LevelLayout> layout_;
  std::optional<glm::vec3> bus_;  // x, z and heading (radians, 0 along +z)
  std::optional<glm::vec2> target_;
};

}  // namespace bg::window
