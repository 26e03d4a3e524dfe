// The bus: it drives only with the engine running and its controls active,
// reports engine starts and stops through exactly the right callback, and
// touches other vehicles like any body, and takes the whole of a chosen bus's
// profile.
#include <gtest/gtest.h>

#include "../ui/trace_capture.h"
#include "bus_scene.h"
#include "platform/content/registry.h"
#include "platform/content/types.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/bus_profile.h"
#include "platform/vehicle/engine_events.h"

using namespace bg;
using namespace bg::testing;

namespace {

struct DriveCase {
  const char* name;
  bool engineOn;
  bool controlsOn;
  bool moves;
};

class DriveGate : public ::testing::TestWithParam<DriveCase> {};

// Each row gets a fresh scene and full throttle for 3 s. BusScene has already run 100 steps on the
// suspension, so sinking onto the springs does not count as movement.
TEST_P(DriveGate, TheBusMovesOnlyWithTheEngineRunningAndControlsActive) {
  const DriveCase& c = GetParam();
  BusScene s;
  if (c.engineOn) s.bus.StartEngine();
  s.controls.SetActive(c.controlsOn);
  const Vec3 start = s.busObject.position();
  s.drive(1, 0, 0, 3);
  const float moved = glm::length(s.busObject.position() - start);
  if (c.moves) {
    EXPECT_GT(moved, 5);
  } else {
    EXPECT_LT(moved, 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(Gate, DriveGate,
                         ::testing::Values(DriveCase{"EngineAndControls", true, true, true},
                                           DriveCase{"EngineOff", false, true, false},
                                           DriveCase{"ControlsOff", true, false, false},
                                           DriveCase{"Neither", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The vehicle took its ref to the controls in the BusScene constructor, and here that object is
// destroyed, not just deactivated. A ref to a missing object must count as controls that are off.
// Do not use s.controls after the Destroy call.
TEST(DriveGate, ControlsThatAreGoneNeverAct) {
  BusScene s;
  s.bus.StartEngine();
  s.engine.Destroy(s.controls);
  s.drive(1, 0, 0, 2);
  EXPECT_LT(std::fabs(s.kmh()), 0.1f);
}

// Counts what the vehicle reports, and whether the engine already ran then.
struct Reports {
  int toggleStarts = 0, directStarts = 0, stops = 0;
  bool runningAtToggleStart = false;
  // Installs its callbacks in the process-wide EngineEvents, replacing those already there. The
  // lambdas hold this object's address and the vehicle by reference, so a Reports must stay where
  // it was built and be declared after its scene.
  Reports(BusVehicle& bus) {
    auto& ev = EngineEvents::instance();
    ev.startedByToggle = [this, &bus] {
      ++toggleStarts;
      // Read inside the callback, since a look afterwards could not tell whether the engine
      // already ran when the game was told.
      runningAtToggleStart = bus.engineRunning();
    };
    ev.startedDirectly = [this] { ++directStarts; };
    ev.stopped = [this] { ++stops; };
  }
  // Clears all callbacks at once, or an engine start in a later test would write through a
  // dangling pointer.
  ~Reports() { EngineEvents::instance() = {}; }
};

struct CallbackCase {
  const char* name;
  bool runningBefore;
  void (BusVehicle::*operation)();
  bool runningAfter;
  int toggleStarts, directStarts, stops;
};

class EngineCallbacks : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(EngineCallbacks, EachFiresExactlyWhenItShould) {
  const CallbackCase& c = GetParam();
  BusScene s;
  // Started before Reports exists, so this preparing start is not counted: ToggleStops expects 0
  // direct starts although StartEngine ran first.
  if (c.runningBefore) s.bus.StartEngine();
  Reports r(s.bus);
  (s.bus.*c.operation)();
  EXPECT_EQ(s.bus.engineRunning(), c.runningAfter);
  EXPECT_EQ(r.toggleStarts, c.toggleStarts);
  EXPECT_EQ(r.directStarts, c.directStarts);
  EXPECT_EQ(r.stops, c.stops);
  if (c.toggleStarts) {
    EXPECT_TRUE(r.runningAtToggleStart);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, EngineCallbacks,
    ::testing::Values(CallbackCase{"ToggleStarts", false, &BusVehicle::ToggleEngine, true, 1, 0, 0},
                      CallbackCase{"ToggleStops", true, &BusVehicle::ToggleEngine, false, 0, 0, 1},
                      CallbackCase{"StartStarts", false, &BusVehicle::StartEngine, true, 0, 1, 0},
                      CallbackCase{"StartWhileRunning", true, &BusVehicle::StartEngine, true, 0, 0, 0},
                      CallbackCase{"StopStops", true, &BusVehicle::StopEngine, false, 0, 0, 1},
                      CallbackCase{"StopWhileStopped", false, &BusVehicle::StopEngine, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Every start and stop is one "engine" line, written before the game hears of
// it, so the trace shows the cause before its effects.
TEST(EngineCallbacks, EachStartAndStopIsTracedBeforeTheGameHearsOfIt) {
  BusScene s;
  TraceCapture trace(s.engine);
  std::vector<std::string> seenByGame;  // what the trace held when each callback ran
  auto& ev = EngineEvents::instance();
  // One function serves all three events and drains the trace each time. A line written after its
  // callback would slip to the next one, and the last stop's line would be left for the final
  // take() to find.
  ev.startedByToggle = ev.startedDirectly = ev.stopped = [&] {
    for (const std::string& line : trace.take()) seenByGame.push_back(line);
  };
  s.bus.ToggleEngine();
  s.bus.StartEngine();  // already running: nothing
  s.bus.StopEngine();
  s.bus.StopEngine();  // already stopped: nothing
  s.bus.StartEngine();
  s.bus.ToggleEngine();
  EngineEvents::instance() = {};
  EXPECT_EQ(seenByGame, (std::vector<std::string>{
                            R"({"ev":"engine","on":true})",
                            R"({"ev":"engine","on":false})",
                            R"({"ev":"engine","on":true})",
                            R"({"ev":"engine","on":false})",
                        }));
  EXPECT_EQ(trace.take(), std::vector<std::string>{});
}

// Toggle on, toggle off and a direct start pass through all three events with no callback set.
// This relies on the other tests emptying EngineEvents after themselves.
TEST(EngineCallbacks, NoCallbackInstalledIsFine) {
  BusScene s;
  s.bus.ToggleEngine();
  s.bus.ToggleEngine();
  s.bus.StartEngine();
  EXPECT_TRUE(s.bus.engineRunning());
}

TEST(EngineButton, TheDashboardButtonTogglesTheEngine) {
  registerPlatformTypes();
  BusScene s;
  Reports r(s.bus);
  GameObject& button = s.object("StartEng", Vec3(0));
  auto& b = button.addComponent<Button>();
  // The click must arrive as a toggle: two presses give one toggle start, one stop and no direct
  // start.
  b.onClick = Call{refOf(s.bus), "ToggleEngine", ""};
  s.step();
  ASSERT_TRUE(b.press());
  EXPECT_TRUE(s.bus.engineRunning());
  ASSERT_TRUE(b.press());
  EXPECT_FALSE(s.bus.engineRunning());
  EXPECT_EQ(r.toggleStarts, 1);
  EXPECT_EQ(r.stops, 1);
  EXPECT_EQ(r.directStarts, 0);
}

// Three phases with the engine running throughout: frozen, kinematic, then free. Both held phases
// are measured from the same start, so drift in the first carries into the second. The last phase
// shows that this throttle does move a free bus.
TEST(BusBody, AFrozenOrKinematicBusIgnoresTheThrottle) {
  BusScene s;
  s.bus.StartEngine();
  s.rb.setConstraints(kFreezePosition);
  s.rb.setFreezeRotation(true);
  const Vec3 start = s.busObject.position();
  s.drive(1, 0, 1, 2);
  EXPECT_LT(glm::length(s.busObject.position() - start), 1e-3f);
  s.rb.setConstraints(kConstraintsNone);
  s.rb.setFreezeRotation(false);
  s.rb.setKinematic(true);
  s.drive(1, 0, 0, 2);
  EXPECT_LT(glm::length(s.busObject.position() - start), 1e-3f);
  // Released, it drives off normally.
  s.rb.setKinematic(false);
  s.drive(1, 0, 0, 3);
  EXPECT_GT(s.kmh(), 10);
  EXPECT_FALSE(std::isnan(s.busObject.position().x));
}

// The bus is 12 m long, so its front starts near z = 6, and the car's near face is at 20 - 2 = 18,
// about 12 m away. The kinematic car is not pushed along, so contact lasts until the bus backs
// off.
TEST(BusContacts, TouchingAKinematicCarBeginsAndEndsOnce) {
  BusScene s;
  GameObject& car = s.object("Car", Vec3(0, 1, 20));
  s.collider(car, Collider::Shape::Box, Vec3(2, 2, 4), false);
  s.body(car, true);
  s.record(car);
  s.record(s.busObject);
  s.bus.StartEngine();
  s.drive(0.5f, 0, 0, 6);  // reaches the car and presses on it
  s.drive(-1, 0, 0, 3);    // backs away
  ASSERT_EQ(s.log.count("Car", "hit"), 1);
  ASSERT_EQ(s.log.count("Car", "unhit"), 1);
  EXPECT_EQ(s.log.of("Car", "hit")[0].other, "Bus");
  ASSERT_EQ(s.log.count("Bus", "hit"), 1);  // wheels are rays: the body never touches the road
  EXPECT_EQ(s.log.of("Bus", "hit")[0].other, "Car");
  EXPECT_EQ(s.log.count("Bus", "unhit"), 1);
  EXPECT_LT(s.log.of("Car", "hit")[0].frame, s.log.of("Car", "unhit")[0].frame);
}

// The volume spans z = 5 to 25 and the bus's front starts near z = 6, so they overlap from the
// start. Exactly one enter shows that driving on and falling asleep do not break the overlap.
TEST(BusContacts, ABusParkedInAVolumeKeepsStayingInItWhileAsleep) {
  BusScene s;
  GameObject& stop = s.object("Pick", Vec3(0, 1, 15));
  s.collider(stop, Collider::Shape::Box, Vec3(6, 4, 20), true);
  s.record(stop);
  s.bus.StartEngine();
  s.drive(0.6f, 0, 0, 3);
  s.drive(0, 1, 0, 4);  // stops inside, and falls asleep
  ASSERT_EQ(s.log.count("Pick", "enter"), 1);
  const int staysBefore = s.log.count("Pick", "stay");
  s.drive(0, 0, 0, 10);
  // 10 s in steps of 0.02 s make 500 steps, with one stay for each.
  EXPECT_EQ(s.log.count("Pick", "stay") - staysBefore, 500);  // every step
  EXPECT_EQ(s.log.count("Pick", "exit"), 0);
  // Without this check a body that never slept would pass too, and the count above would prove
  // nothing about sleeping.
  EXPECT_FALSE(s.engine.findSystem<physics::PhysicsSystem>()->rigidOf(s.rb)->isActive());
}

// The bus gets a profile of its own before ApplyTo runs, because the call must reach three places:
// the body's mass, the vehicle's handling values and that profile.
TEST(BusProfile, AChosenProfileGivesTheBusEveryValueItLists) {
  BusScene s;
  BusProfile& own = s.busObject.addComponent<BusProfile>();
  BusProfile& chosen = s.object("Chosen", Vec3(0)).addComponent<BusProfile>();
  chosen.title = "Sky Decker";
  chosen.build = "doubledecker";
  chosen.mass = 10600;
  chosen.engineForce = 18600;
  chosen.topSpeedKmh = 64;
  chosen.brakeForce = 66000;
  chosen.wheelFriction = 1.35f;
  chosen.steerLimit = 35;
  chosen.ApplyTo(s.busObject);
  EXPECT_EQ(s.rb.mass, 10600);
  const float vehicle[] = {s.bus.engineForce, s.bus.topSpeedKmh, s.bus.brakeForce, s.bus.wheelFriction,
                           s.bus.steerLimit};
  const float listed[] = {18600, 64, 66000, 1.35f, 35};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vehicle[i], listed[i]) << "handling value " << i;
  // The bus's own profile says what it now is: the window draws that build.
  EXPECT_EQ(own.title, "Sky Decker");
  EXPECT_EQ(own.build, "doubledecker");
  const float kept[] = {own.mass, own.engineForce, own.topSpeedKmh, own.brakeForce, own.wheelFriction, own.steerLimit};
  const float given[] = {10600, 18600, 64, 66000, 1.35f, 35};
  // Mass comes first here, so index 4 is wheelFriction, which is index 3 in the handling loop.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kept[i], given[i]) << "profile value " << i;
}

}  // namespace
