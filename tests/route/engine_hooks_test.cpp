// The vehicle's engine reports as the route level sees them.
#include <gtest/gtest.h>

#include "platform/vehicle/bus_vehicle.h"
#include "platform/vehicle/engine_events.h"
#include "route_scene.h"

namespace bg::routetest {
namespace {

// Every test starts on level 0 just after "Skip", with StartButton enabled and TurnONEng active,
// and then raises the engine reports by hand or through a BusVehicle.
class EngineHooks : public RouteTest {
 protected:
  void SetUp() override {
    StartLevel(0);
    s.controller().GameMangerUIFunc("Skip");  // the start prompt is up
  }
  // Silences the voice so that a later VoicePlaying() can only name a clip started since; a
  // "letsgo" still playing would hide a missing or an extra one.
  void Quiet() { s.voices->gameObject().GetComponent<AudioSource>()->Stop(); }
  EngineEvents& events = EngineEvents::instance();
};

TEST_F(EngineHooks, StartThroughTheToggleSpeaksAndTakesThePromptAway) {
  GameManager& gm = s.controller();
  ASSERT_TRUE(gm.StartButton->enabled());
  events.startedByToggle();
  EXPECT_EQ(VoicePlaying(), "letsgo");
  EXPECT_FALSE(gm.StartButton->enabled());
  EXPECT_FALSE(gm.TurnONEng->activeSelf());
  EXPECT_FALSE(gm.TOfE);
}

TEST_F(EngineHooks, StopSetsTOfEWithoutAPromptAndADirectStartClearsIt) {
  GameManager& gm = s.controller();
  events.stopped();
  EXPECT_TRUE(gm.TOfE);
  EXPECT_FALSE(gm.StartButton->enabled());
  EXPECT_FALSE(gm.TurnONEng->activeSelf());
  EXPECT_EQ(VoicePlaying(), "");

  // The stop has taken the prompt away, so it is put back by hand; otherwise the check after the
  // direct start could not tell whether that start hides it.
  gm.TurnONEng->SetActive(true);
  events.startedDirectly();
  EXPECT_FALSE(gm.TOfE);
  EXPECT_TRUE(gm.TurnONEng->activeSelf());  // a direct start touches nothing else
  EXPECT_EQ(VoicePlaying(), "");

  events.startedByToggle();
  Quiet();
  events.stopped();
  EXPECT_EQ(VoicePlaying(), "");  // every stop is silent
}

TEST_F(EngineHooks, TheVehicleToggleSpeaksAfterEveryStartAndNeverOnAStop) {
  GameObject& car = e.createObject("Car");
  BusVehicle& vehicle = car.addComponent<BusVehicle>();
  Step();
  GameManager& gm = s.controller();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    vehicle.ToggleEngine();
    ASSERT_TRUE(vehicle.engineRunning());
    EXPECT_EQ(VoicePlaying(), "letsgo");
    EXPECT_FALSE(gm.TurnONEng->activeSelf());
    // Round 0 begins with TOfE false. Its stop sets the flag, and the toggle start of round 1
    // leaves it set, hence round > 0.
    EXPECT_EQ(gm.TOfE, round > 0);  // only a direct start clears it
    Quiet();
    vehicle.ToggleEngine();
    ASSERT_FALSE(vehicle.engineRunning());
    EXPECT_TRUE(gm.TOfE);
    EXPECT_EQ(VoicePlaying(), "");
  }
  vehicle.StartEngine();
  EXPECT_FALSE(gm.TOfE);
  EXPECT_EQ(VoicePlaying(), "");
}

// The voice and the controller react separately. Each is destroyed in turn, and a report that
// finds one or both gone must not count as a fault.
TEST_F(EngineHooks, WithoutAControllerOnlyTheVoiceReacts) {
  const int faults = e.faultCount();
  e.Destroy(s.gm->gameObject());
  Step();
  events.startedByToggle();
  EXPECT_EQ(VoicePlaying(), "letsgo");
  events.stopped();
  events.startedDirectly();
  e.Destroy(s.voices->gameObject());
  Step();
  events.startedByToggle();
  EXPECT_EQ(e.faultCount(), faults);
}

TEST_F(EngineHooks, AFaultEndsOnlyItsOwnReaction) {
  GameManager& gm = s.controller();
  // With an empty reference the controller faults when it reaches the button. TurnONEng staying
  // active shows it is handled after the button, and TOfE being true after stopped() shows the
  // flag is set before it.
  gm.StartButton = {};
  const int faults = e.faultCount();
  events.startedByToggle();
  EXPECT_EQ(VoicePlaying(), "letsgo");
  EXPECT_TRUE(gm.TurnONEng->activeSelf());  // the controller's step stopped at the button
  EXPECT_EQ(e.faultCount(), faults + 1);
  events.stopped();
  EXPECT_TRUE(gm.TOfE);
  EXPECT_EQ(e.faultCount(), faults + 2);
}

}  // namespace
}  // namespace bg::routetest
