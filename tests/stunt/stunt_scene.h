#pragma once
// A stunt scene built in code for the stunt tests: the level controller with
// its panels, cameras, countdown image, skins and courses (each with a start
// marker, a firework and a firework group), the player bus with its trigger
// handler, body, vehicle and mesh objects, the dashboard button, the music
// and five held rollers. It knows nothing of the stunt content.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"
#include "sound/audio_manager_bg.h"
#include "stunt/check_point_manager2.h"
#include "stunt/game_manager2.h"
#include "support/level_test.h"

namespace bg::stunttest {

// One course more than the menu offers, so a level index above 9 can start.
inline constexpr int kCourseCount = 11;
inline constexpr int kRollerCount = 5;
inline constexpr double kFrame = 1.0 / 60;

struct StuntScene {
  Ref<GameManager2> gm;
  Ref<CheckPointManager2> cpm;
  Ref<AudioManagerBG> music;
  Ref<GameObject> bus;
  Ref<Rigidbody> body;
  Ref<BusVehicle> vehicle;

  GameManager2& controller() const { return *gm; }
  CheckPointManager2& handler() const { return *cpm; }
  Ref<GameObject> startMarker(int level) const { return gm->Levels[level]->GetChild(0); }
  // The name of the clip on the music source ("" when it plays nothing).
  std::string musicPlaying() const;
};

StuntScene BuildStuntScene(Engine& e, int fireworkChildren);

class StuntTest : public testing_support::LevelTest {
 protected:
  StuntTest();

  // Sets the selection values, builds the scene as build index 4
  // ("SampleScene2") and runs the first frame.
  void StartLevel(int level, int bus = 0, int fireworkChildren = 6);
  // Frames of `dt` real seconds until `seconds` of real time have passed since Mark().
  void RunReal(double seconds, double dt = kFrame);
  // Frames until `seconds` of game time have passed since Mark().
  void RunGame(double seconds, double dt = kFrame);
  void Mark() {
    markReal_ = e.time().unscaledTime;
    markGame_ = e.time().time;
  }
  double RealSince() const { return e.time().unscaledTime - markReal_; }
  double GameSince() const { return e.time().time - markGame_; }

  // A trigger volume at the root with a tag; a checkpoint gets its flag child.
  GameObject& Volume(const std::string& tag, const Vec3& at = Vec3(0), float yaw = 0);
  // The trigger hook as the physics step runs it (a fault ends it with a line).
  void Enter(GameObject& volume);

  StuntScene s;

 private:
  double markReal_ = 0;
  double markGame_ = 0;
  int fireworks_ = 6;
};

}  // namespace bg::stunttest
