#pragma once
// What the bot sees of a route level, as a player would: which prompts and
// panels are up, the buttons on screen, the route marker the guidance shows
// (the one thing beyond the screen it may know), the bus's pose and speed, and
// the hazards it can see around it (objects tagged "Damage", traffic
// vehicles, and loose things: "PesMode1" bodies such as crates, and the rocks
// of rock traps, which may fall). The scene's buttons and hazards are
// collected once per scene; each frame only their state is read.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace bg {

class BusVehicle;
class Collider;
class GameManager;

namespace bot {

// A point or direction on the ground plane (world x, z).
struct Flat {
  float x = 0, z = 0;
};

// The sign a route marker shows a player.
enum class Sign { Plain, Pick, Pick1, Drop, Pump, Finish };
const char* signName(Sign s);
// Signs the bus must come to rest in (the stop sequence then takes over).
bool isStop(Sign s);

struct BusView {
  Flat position;     // the body's centre
  Flat forward;      // unit
  float speed = 0;   // along forward, m/s
  float wheelbase = 6;
  float rearAxle = -2.8f;  // along forward from the centre
  float halfWidth = 1.25f;
  float halfLength = 6;
  float roof = 3.6f;       // world height of the top of the body
  float steerLimit = 32;  // degrees, the share left at speed is the vehicle's own
  float steerAtTopSpeed = 0.3f;
  float topSpeed = 15;    // m/s
  bool engineRunning = false;
  bool controlsActive = false;  // the player's controls are in the player's hands
};

struct MarkerView {
  Ref<GameObject> object;
  Flat point;    // the centre of its volume (or of the object)
  Flat facing;   // the volume's forward direction
  Sign sign = Sign::Plain;
  int index = 0;     // in the guidance's list
  bool last = false; // the guidance has no marker after it
};

// A hazard's footprint on the ground, sampled as points (box corners, or a
// square around a sphere), how high it reaches, and what it is.
struct Hazard {
  int id = 0;            // stable within a scene
  bool traffic = false;  // a vehicle on a path (it may move)
  bool loose = false;    // a body that can fall, roll or be pushed (a rock, a crate)
  std::vector<Flat> outline;
  Flat centre;
  float bottom = 0, top = 0;  // world heights of its lowest and highest points
};

struct Screen {
  bool instruction = false;
  bool engineOnPrompt = false;
  bool engineOffPrompt = false;
  bool doorButton = false;
  bool complete = false;
  bool failed = false;
};

class View {
 public:
  explicit View(Engine& engine) : engine_(engine) {}
  // The scene changed: everything collected from it is stale.
  void forget();

  // The running route level's controller, or nullptr outside one.
  GameManager* controller() const;
  BusVehicle* bus() const;

  Screen screen() const;
  BusView busView() const;
  // The route marker shown now; false when the guidance shows none.
  bool marker(MarkerView& out) const;
  // Hazards whose centre lies within `range` of `around`.
  void hazards(Flat around, float range, std::vector<Hazard>& out);

  // Button presses as a person makes them (Button::press): false when there
  // is no such button on screen or the press did nothing.
  bool pressSkip();
  bool pressEngine();
  bool pressDoor();
  // A press of the first button on screen that calls `function` with
  // `argument` (any argument when empty), on `under` or below it.
  bool pressButton(const std::string& function, const std::string& argument, const GameObject* under);

 private:
  // What a hazard's outline was computed from, per solid shape: while none of
  // it changes, the outline is the same numbers and need not be made again
  // (most hazards stand still, and a box's eight corners each frame add up).
  struct ShapeKey {
    const Collider* collider = nullptr;  // nullptr once destroyed
    bool inWorld = false;
    uint64_t transformVersion = 0;
    int shape = 0;
    Vec3 center{0, 0, 0}, size{0, 0, 0};
    float radius = 0, height = 0;
    bool operator==(const ShapeKey&) const = default;
  };
  struct HazardSource {
    Ref<GameObject> object;
    std::vector<Ref<Component>> colliders;  // its solid shapes, itself and below
    float reach = 0;  // a bound of its footprint's size around its position
    bool traffic = false;
    bool loose = false;
    bool haveOutline = false;
    std::vector<ShapeKey> keys;  // what `outline` was made from
    std::vector<ShapeKey> scratch;
    Hazard outline;              // the last one made (an empty outline: nothing to run into)
  };
  // Brings h.outline up to date with its shapes.
  void refreshOutline(HazardSource& h, int id);
  void collect();
  void addHazard(GameObject& o, bool traffic, bool loose = false);
  Button* visibleButton(const std::string& function, const std::string& argument, const GameObject* under);

  Engine& engine_;
  bool collected_ = false;
  std::vector<Ref<Button>> buttons_;
  std::vector<HazardSource> hazardSources_;
  // The sources active in the hierarchy (indices, in order) as of the
  // engine's activationVersion() seen: a scene holds every level, and only
  // the one being played is active.
  std::vector<size_t> activeSources_;
  uint64_t activeSeen_ = 0;
  bool activeKnown_ = false;
};

}  // namespace bot
}  // namespace bg
