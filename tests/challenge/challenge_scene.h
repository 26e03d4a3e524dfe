#pragma once
// A challenge scene built in code for the challenge tests: the level
// controller with its panels, cameras, countdown image and pictures, skins and
// ten small level objects (each with its start marker and the "Go" and "Stop"
// markers), four race opponents on short paths, the waiting and seated
// passenger groups, the music, and the player bus with its trigger handler,
// body, engine and the six meshes a skin paints. It knows nothing of the
// challenge content.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "challenge/check_point_manager1.h"
#include "challenge/game_manager1.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/path/path_mover.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/bus_vehicle.h"
#include "sound/audio_manager_bg.h"
#include "support/level_test.h"

namespace bg::challengetest {

inline constexpr int kLevelCount = 10;
inline constexpr double kFrame = 1.0 / 60;

struct ChallengeSceneOptions {
  int waitingPerLevel = 3;  // "P1" passengers in each waiting group
  int seatedPerLevel = 2;   // in each seated group
  int instructionCount = kLevelCount;  // fewer leaves later levels without a text
};

// Handles into one built scene.
struct ChallengeScene {
  Ref<GameManager1> gm;
  Ref<CheckPointManager1> cpm;
  Ref<GameObject> bus;
  Ref<Rigidbody> body;
  Ref<BusVehicle> vehicle;
  Ref<AudioSource> music;  // the music source
  Ref<AudioSource> mainSound;

  GameManager1& controller() const { return *gm; }
  CheckPointManager1& handler() const { return *cpm; }
  // The tagged marker of a level ("StartingPoint", "Go", "Stop").
  Ref<GameObject> levelMarker(int level, const std::string& tag) const;
  PathMover& opponentMover(int entry) const;
};

ChallengeScene BuildChallengeScene(Engine& e, const ChallengeSceneOptions& options = {});

// A test with a fresh engine, a progress store in a scratch directory, the
// selection values and the engine hooks installed, and a clock in frames of 1/60 s.
class ChallengeTest : public testing_support::LevelTest {
 protected:
  ChallengeTest();

  // Sets the selection values, builds the scene (as build index 3,
  // "SampleScene1") and runs the first frame.
  void StartLevel(int level, int bus = 0, ChallengeSceneOptions options = {});
  // Frames until `seconds` of real time have passed since Mark().
  void RunTo(double seconds);
  void Mark() { mark_ = e.time().unscaledTime; }
  double Since() const { return e.time().unscaledTime - mark_; }
  // "Skip" pressed in this frame's input phase; the clock starts there.
  void Skip();

  // A trigger volume or body at the root with a tag.
  GameObject& Volume(const std::string& tag);
  // The physics events as the physics step would deliver them.
  void Enter(GameObject& volume);
  void Touch(GameObject& body);

  std::string Picture() const;  // the countdown image's picture
  std::string MusicClip() const;  // the music's clip while it plays, "" otherwise
  bool Kinematic() const { return s.body->isKinematic(); }
  bool Shown(const Ref<GameObject>& o) const { return o->activeInHierarchy(); }

  ChallengeScene s;
  ChallengeSceneOptions options;

 private:
  double mark_ = 0;
};

}  // namespace bg::challengetest
