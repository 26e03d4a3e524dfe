#pragma once
// A route scene built in code for the route tests: the level controller with
// its panels, cameras, prompts and level objects, the player bus with its
// trigger handler, body, door and rigid body, the guidance with one marker
// group per level, the voice prompts and the passenger groups. It knows
// nothing of the route content; every level has the same small layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "route/check_point_manager.h"
#include "route/game_manager.h"
#include "route/my_path_manager.h"
#include "sound/coll_voices.h"
#include "support/level_test.h"

namespace bg::routetest {

inline constexpr int kLevelCount = 10;
inline constexpr double kFrame = 1.0 / 60;

struct RouteSceneOptions {
  int instructionCount = kLevelCount;  // fewer leaves later levels without a text
  int passengersPerStop = 2;           // waiting at each pick-up stop
  int seatedPerLevel = 4;              // children of each seated group
  int markersPerLevel = 3;             // route markers of each level
  int pesModeCount = 3;                // reaction objects
};

// Handles into one built scene.
struct RouteScene {
  Ref<GameManager> gm;
  Ref<CheckPointManager> cpm;
  Ref<MyPathManager> path;
  Ref<CollVoices> voices;
  Ref<GameObject> bus;
  Ref<Rigidbody> body;
  Ref<Animator> door;
  Ref<GameObject> routes;  // parent of the marker groups "Route<level>"

  GameManager& controller() const { return *gm; }
  CheckPointManager& handler() const { return *cpm; }
  // The marker group of a level, and its marker i.
  Ref<GameObject> markerGroup(int level) const { return routes->GetChild(level); }
  // The start or stop marker of a level ("StartingPoint", "Go", "Go1", "Stop").
  Ref<GameObject> levelMarker(int level, const std::string& tag) const;
};

// Creates the scene's objects in `e` (they wake on the next frame).
RouteScene BuildRouteScene(Engine& e, const RouteSceneOptions& options = {});

// A test with a fresh engine, a progress store in a scratch directory, the
// selection values and the engine hooks installed, and a clock in frames of 1/60 s.
class RouteTest : public testing_support::LevelTest {
 protected:
  RouteTest();

  // Sets the selection values, builds the scene (as build index 2,
  // "SampleScene", so that "Restart" rebuilds it) and runs the first frame.
  void StartLevel(int level, int bus = 0, RouteSceneOptions options = {});

  // Frames until `seconds` of game time have passed since Mark() (counted in
  // whole frames of 1/60 s; paused frames do not count).
  void RunTo(double seconds, const std::function<void()>& inputAtEnd = nullptr);
  // Starts the clock at the current frame.
  void Mark() { markTime_ = e.time().time; }
  double Since() const { return e.time().time - markTime_; }

  // A trigger volume or body at the root, with a tag and a heading (yaw, degrees).
  GameObject& Volume(const std::string& tag, float yaw = 0);
  // The bus heading (yaw, degrees).
  void HeadBus(float yaw);
  // Runs a trigger or contact hook as the physics step would: a content fault
  // ends it with a diagnostic line.
  void Enter(GameObject& volume);
  void Stay(GameObject& volume);
  void Exit(GameObject& volume);
  void Touch(GameObject& body);

  // Whether the "Open" flag is set on the object's animator.
  static bool OpenFlag(const Ref<GameObject>& o);
  // The name of the clip the voice source holds, "" when it plays nothing.
  std::string VoicePlaying() const;

  RouteScene s;
  RouteSceneOptions options;

 private:
  double markTime_ = 0;
};

}  // namespace bg::routetest
