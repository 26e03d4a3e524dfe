#pragma once
// What a level map shows, gathered from a mode's scene as the content lays it
// out (nothing of the game runs): the level object the mode's controller
// activates for the level (`Levels[L]` of GameManager, GameManager1 or
// GameManager2), seen from above. Positions are world x and z.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "game/game_modes.h"

namespace bg::map {

struct Point {
  double x = 0, z = 0;
};

// A shape's outline seen from above, with where it came from.
struct Outline {
  std::string obj;  // scene path
  std::string tag;
  std::vector<Point> points;  // a closed polygon
  double top = 0;             // world height of its top, to draw higher things last
  std::string fill;           // "#rrggbb" (renderers: the material's colour)
};

// A numbered route marker (the guidance shows them one at a time, in order).
struct Marker {
  std::string obj;
  std::string tag;
  Point at;
  double yaw = 0;  // degrees about world up, 0 along +z, 90 along +x
};

// A point of a pose (start marker, stop markers).
struct Spot {
  std::string obj;
  std::string tag;
  Point at;
  double yaw = 0;
};

// The path a mover follows (traffic, opponents), through its waypoints.
struct MoverPath {
  std::string obj;
  std::vector<Point> points;
  bool loop = false;
};

struct LevelLayout {
  std::string mode;
  int level = 0;
  std::string levelObject;       // scene path of the level's object
  std::vector<Outline> scenery;  // every renderer of the level, roads included
  std::vector<Outline> roads;    // renderers with a road material (also in scenery)
  std::vector<Outline> volumes;  // trigger volumes, by tag
  std::vector<Outline> hazards;  // solid things that end or spoil a run: "Damage", crates, traffic, rocks
  std::vector<Outline> solids;   // other solid colliders (walls, kerbs, ramps)
  std::vector<Marker> markers;   // route markers or guide arrows, in driving order
  std::vector<Spot> stops;       // stop markers ("Go", "Go1", "Stop")
  std::vector<Spot> starts;      // "StartingPoint"
  std::vector<MoverPath> movers;
};

// Content that cannot give the map asked for (no such scene or level, a mode
// this build does not have); the message says what.
class MapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Loads the mode's scene from `contentDir` into `engine` (registering the
// game's types first) and gathers level `level`. Throws MapError, or LoadError
// for content that does not load.
LevelLayout loadLevelLayout(Engine& engine, const std::filesystem::path& contentDir, GameMode mode, int level);

}  // namespace bg::map
