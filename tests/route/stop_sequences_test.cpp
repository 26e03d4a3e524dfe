// The stop sequences: their timelines at the key instants, pauses, the pump's
// engine wait, the second pick-up, reactions and the gate sequences.
#include <gtest/gtest.h>

#include <string>

#include "actors/way_point_script.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/progress_store.h"
#include "platform/vehicle/engine_events.h"
#include "route_fields.h"
#include "route_scene.h"

namespace bg::routetest {
namespace {

// Shared checks for the sequences. Times are seconds on the RouteTest clock, and P in the comments
// is the time of the door press. The volumes are entered with no frame run after the clock starts,
// so a time in a test is also the time since entry unless the test enters later.
class StopSequences : public RouteTest {
 protected:
  static bool Boarding(const Ref<GameObject>& p) { return p->GetComponent<WayPointScript>()->MoveToward; }
  static bool Alighting(const Ref<GameObject>& p) { return p->GetComponent<WayPointScript>()->MoveToward1; }
  // Not the opposite of Released(): a body with one of the two settings changed is neither, so a
  // half-finished freeze or release fails both checks.
  bool Frozen() const { return s.body->constraints() == kFreezePosition && s.body->freezeRotation(); }
  bool Released() const { return s.body->constraints() == kConstraintsNone && !s.body->freezeRotation(); }
  bool OnMarker(int level, const char* tag) const {
    const auto m = s.levelMarker(level, tag);
    // Both poses are local, and the angles are compared component by component without wrapping,
    // so 360 degrees would not match 0.
    return glm::length(s.bus->localPosition() - m->localPosition()) < 1e-4f &&
           glm::length(s.bus->localEulerAngles() - m->localEulerAngles()) < 1e-3f;
  }
  bool DoorOpen() const { return s.door->GetBool("Open"); }
  void PressDoorAt(double t) {
    // The press is handed to RunTo as input for the end of the run, so a check right after this
    // call already sees what the press set off.
    RunTo(t, [this] { s.controller().DooorOpen(); });
  }
  // Checks `before` one frame before `t` and `after` at `t`.
  template <class F>
  void Around(double t, F&& holds) {
    // For t = 2.25 the condition must fail at about 2.233 and hold at 2.25, which pins the step to
    // one frame. With a compound condition the early check needs just one part to be missing,
    // while the later one needs them all.
    RunTo(t - kFrame);
    EXPECT_FALSE(holds()) << "already at " << Since();
    RunTo(t);
    EXPECT_TRUE(holds()) << "not yet at " << Since();
  }
};

TEST_F(StopSequences, FirstPickUpTimeline) {
  StartLevel(2);
  GameManager& gm = s.controller();
  // Taken from the handler's own list, which its start-up fills from the level's pick-up group for
  // level 2.
  const auto p0 = s.handler().Pess1[0], p1 = s.handler().Pess1[1];
  Enter(Volume("Pick"));
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(gm.BusController->activeSelf());
  EXPECT_TRUE(gm.Flicker->activeSelf());

  // The bus is moved at 1 s while the overlay is up; the overlay goes at 2 s, so the jump to the
  // marker happens behind it.
  Around(1, [&] { return OnMarker(2, "Go"); });
  Around(2, [&] { return !gm.Flicker->activeSelf(); });
  Around(2.25, [&] { return gm.BusPickCam->activeSelf() && !gm.MainDRVcam->activeSelf(); });
  Around(3.25, [&] { return gm.BusDoorCam->activeSelf() && gm.DoorOPCL->activeSelf(); });
  EXPECT_FALSE(gm.BusPickCam->activeSelf());

  // The door button at P = 6.
  RunTo(5.9);
  EXPECT_FALSE(DoorOpen());
  // The sequence has been waiting since 3.25, and the later steps are timed from the press, not
  // from the entry. The door opens and the flag is cleared within the frame of the press.
  PressDoorAt(6);
  EXPECT_TRUE(DoorOpen());
  EXPECT_FALSE(gm.ButtonPressed);
  EXPECT_FALSE(gm.DoorOPCL->activeSelf());

  // Boarding starts 5 s after the press, 6 + 5 = 11, and the next passenger follows 0.5 s later at
  // 11.5.
  Around(11, [&] { return Boarding(p0) && gm.BusPickCam->activeSelf() && !gm.BusDoorCam->activeSelf(); });
  EXPECT_FALSE(p0->GetChild(0)->activeSelf());
  EXPECT_FALSE(Boarding(p1));
  Around(11.5, [&] { return Boarding(p1); });
  // Hiding at P + 17 + 0.5 n, one every 0.1 s.
  Around(24, [&] { return !p0->activeSelf() && gm.MainDRVcam->activeSelf() && !gm.BusPickCam->activeSelf(); });
  EXPECT_TRUE(p1->activeSelf());
  Around(24.1, [&] { return !p1->activeSelf(); });
  Around(24.2, [&] { return s.handler().LevelPessenger[2]->activeSelf(); });
  Around(25.2, [&] { return !DoorOpen(); });
  EXPECT_TRUE(Frozen());
  // Handed back at P + 20 + 0.6 n.
  Around(27.2, [&] { return gm.BusController->activeSelf(); });
  EXPECT_TRUE(Released());
  EXPECT_EQ(VoicePlaying(), "pick");
}

TEST_F(StopSequences, PickUpWithNoPassengersHandsBackTwentySecondsAfterTheButton) {
  RouteSceneOptions o;
  // The level's pick-up group gets no children, so the list built from it is empty and the
  // per-passenger part of the timeline drops out: 4 + 20 + 0.6 * 0 = 24.
  o.passengersPerStop = 0;
  StartLevel(3, 0, o);
  ASSERT_TRUE(s.handler().Pess1.empty());
  Enter(Volume("Pick"));
  PressDoorAt(4);
  Around(24, [&] { return s.controller().BusController->activeSelf(); });
}

TEST_F(StopSequences, UnpressedDoorButtonWaitsWhileTheCountdownFails) {
  StartLevel(2);
  GameManager& gm = s.controller();
  gm.GameMangerUIFunc("Skip");
  // Ten seconds are left, so the countdown has run out by the check at 30 s, while the pick-up
  // passed its 3.25 s step long before and still waits for the button. Failing the level does not
  // end that wait or release the bus.
  FieldOf<float>(gm, "m_leftTime") = 10;
  Enter(Volume("Pick"));
  RunTo(30);
  EXPECT_TRUE(gm.isFail);
  EXPECT_TRUE(gm.BusDoorCam->activeSelf());
  EXPECT_TRUE(gm.DoorOPCL->activeSelf());
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(DoorOpen());
}

TEST_F(StopSequences, PauseHoldsScaledWaitsButNotTheDoorButton) {
  StartLevel(2);
  GameManager& gm = s.controller();
  const auto p0 = s.handler().Pess1[0];
  Enter(Volume("Pick"));
  RunTo(0.5);
  gm.GameMangerUIFunc("Pause");
  // Three seconds' worth of frames at time scale 0. RunTo could not be used here because paused
  // frames do not advance its clock.
  for (int i = 0; i < 180; ++i) Step();
  EXPECT_TRUE(gm.Flicker->activeSelf());
  EXPECT_FALSE(OnMarker(2, "Go"));
  gm.GameMangerUIFunc("Resume");
  Mark();
  // Half of the one-second wait had passed before the pause, so the other half remains after it.
  Around(0.5, [&] { return OnMarker(2, "Go"); });

  // 0.5 s before the first pause plus 2.75 s after it make the 3.25 s at which the button appears.
  RunTo(2.75);  // the door button is up
  ASSERT_TRUE(gm.DoorOPCL->activeSelf());
  gm.GameMangerUIFunc("Pause");
  Step([&] { gm.DooorOpen(); });
  EXPECT_TRUE(DoorOpen());  // the condition wait passes at time scale 0
  // Ten seconds' worth of paused frames, twice the wait between press and first boarding, so a
  // wait on unscaled time would show up here.
  for (int i = 0; i < 600; ++i) Step();
  EXPECT_FALSE(Boarding(p0));
  gm.GameMangerUIFunc("Resume");
  Mark();
  // The whole 5 s are still due, since the press came while game time stood still.
  Around(5, [&] { return Boarding(p0); });
}

// The door button is one flag: a press releases every pick-up waiting on it
// then, though the first one released clears the flag at once; a pick-up that
// only begins to wait after that needs a press of its own.
TEST_F(StopSequences, OneDoorPressReleasesEveryPickUpWaitingOnIt) {
  StartLevel(3);
  GameManager& gm = s.controller();
  CheckPointManager& cpm = s.handler();
  // Both sequences start in the same frame and so reach their door waits together at 3.25, before
  // the press at 4.
  Enter(Volume("Pick"));
  Enter(Volume("Pick1"));
  PressDoorAt(4);
  EXPECT_FALSE(gm.ButtonPressed);
  ASSERT_EQ(cpm.Pess2.size(), 2u);  // the second pick-up went on too
  Around(9, [&] { return Boarding(cpm.Pess1[0]) && Boarding(cpm.Pess2[0]); });

  // A new scene, so the handler is fetched again; the references taken above belong to the
  // previous one.
  StartLevel(3);
  CheckPointManager& late = s.handler();
  Enter(Volume("Pick"));
  RunTo(1);
  Enter(Volume("Pick1"));  // its door wait begins at 4.25
  PressDoorAt(4);
  RunTo(8);
  // Pess2 is filled once the second pick-up gets past its door wait, so an empty list shows that
  // it is still waiting.
  EXPECT_TRUE(late.Pess2.empty());
  EXPECT_TRUE(s.controller().DoorOPCL->activeSelf());
  PressDoorAt(8.5);
  EXPECT_EQ(late.Pess2.size(), 2u);
}

TEST_F(StopSequences, SecondPickUp) {
  struct Case {
    int level;
    int sceneCount1;  // PCount1 as the scene sets it
    int group;        // the Pessenger1 entry used
    bool seatsTwo;    // children 2 and 3 of the level's seated group
  };
  // Levels 7 and 8 use a fixed group whatever the scene sets: 7 turns 1 into 0, and 8 turns 0 into
  // 1. Levels 3 and 4 keep the scene's value. These start values differ from the expected group in
  // the first two rows so that the override is visible.
  const Case cases[] = {{7, 1, 0, true}, {8, 0, 1, true}, {3, 1, 1, false}, {4, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    StartLevel(c.level);
    GameManager& gm = s.controller();
    CheckPointManager& cpm = s.handler();
    cpm.PCount1 = c.sceneCount1;
    const Ref<GameObject> seated = cpm.LevelPessenger[c.level];
    if (c.seatsTwo) {
      // The first pick-up seats everyone but the second stop's two.
      Enter(Volume("Pick"));
      PressDoorAt(4);
      // The first pick-up hands back at P + 20 + 0.6 n, here 4 + 20 + 1.2 = 25.2. It has to finish
      // before the second one starts.
      RunTo(4 + 20 + 1.2);
      ASSERT_TRUE(gm.BusController->activeSelf());
      EXPECT_TRUE(seated->activeSelf());
      EXPECT_TRUE(seated->GetChild(1)->activeSelf());
      EXPECT_FALSE(seated->GetChild(2)->activeSelf());
      EXPECT_FALSE(seated->GetChild(3)->activeSelf());
    } else {
      // Hidden beforehand, so that the check after the stop can tell whether the second pick-up
      // showed them. In these levels it must not.
      seated->GetChild(2)->SetActive(false);
      seated->GetChild(3)->SetActive(false);
    }
    Mark();
    Enter(Volume("Pick1"));
    Around(1, [&] { return OnMarker(c.level, "Go1"); });
    PressDoorAt(4);
    EXPECT_EQ(cpm.PCount1, c.group);
    // Fatal, because the entries are indexed right below.
    ASSERT_EQ(cpm.Pess2.size(), 2u);
    EXPECT_TRUE(cpm.Pess2[0] == cpm.Pessenger1[c.group]->GetChild(0));
    EXPECT_TRUE(cpm.Pess2[1] == cpm.Pessenger1[c.group]->GetChild(1));
    Around(9, [&] { return Boarding(cpm.Pess2[0]); });
    // Hidden from P + 18; the door closes at once once they are.
    Around(22.2, [&] { return !DoorOpen(); });
    EXPECT_FALSE(cpm.Pess2[1]->activeSelf());
    EXPECT_EQ(seated->GetChild(2)->activeSelf(), c.seatsTwo);
    EXPECT_EQ(seated->GetChild(3)->activeSelf(), c.seatsTwo);
    Around(24.2, [&] { return gm.BusController->activeSelf(); });
    EXPECT_TRUE(Released());
    EXPECT_EQ(VoicePlaying(), "pick");
  }
}

TEST_F(StopSequences, DropOffTimeline) {
  StartLevel(3);
  // Set to the level being played, so that completing it has a next level to unlock and the value
  // moves from 3 to 4.
  progressStore().SetInt("LevelsUnlocked", 3);
  GameManager& gm = s.controller();
  const Ref<GameObject> seated = s.handler().LevelPessenger[3];
  GameObject& drop = Volume("Drop");
  Enter(drop);
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(gm.BusController->activeSelf());
  EXPECT_FALSE(drop.activeSelf());
  Around(1, [&] { return OnMarker(3, "Stop"); });
  Around(2, [&] { return !gm.Flicker->activeSelf(); });
  Around(2.25, [&] { return VoicePlaying() == "drop" && gm.BusPickCam->activeSelf(); });
  EXPECT_FALSE(gm.MainDRVcam->activeSelf());
  Around(3.25, [&] { return DoorOpen(); });  // no door button
  // The list is taken from the level's seated group when the door opens, in child order. The size
  // check is fatal because the loop indexes it.
  ASSERT_EQ(s.handler().LP1.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(s.handler().LP1[k] == seated->GetChild(k));
    // The first passenger leaves 5 s after the door opens, 3.25 + 5 = 8.25, and the others at
    // 8.75, 9.25 and 9.75.
    Around(8.25 + 0.5 * k, [&] { return Alighting(seated->GetChild(k)); });
  }
  // Seventeen seconds after the door opened at 3.25. The release of the bus is checked at the same
  // instant.
  Around(20.25, [&] { return gm.isComp; });
  EXPECT_TRUE(Released());
  EXPECT_EQ(progressStore().GetInt("Cash"), 5000);
  EXPECT_EQ(progressStore().GetInt("LevelsUnlocked"), 4);
  // The level is over: the door stays open, the player gets no controls back.
  EXPECT_TRUE(DoorOpen());
  EXPECT_FALSE(gm.BusController->activeSelf());
  EXPECT_FALSE(gm.MainDRVcam->activeSelf());
}

TEST_F(StopSequences, PumpWaitsForTheEngineToStop) {
  StartLevel(0);
  GameManager& gm = s.controller();
  Enter(Volume("Pump"));
  // The pump holds the bus through the kinematic flag, where the passenger stops use constraints,
  // and it leaves the controls on until the engine has stopped.
  EXPECT_TRUE(s.body->isKinematic());
  EXPECT_TRUE(gm.Flicker->activeSelf());
  Around(1, [&] { return OnMarker(0, "Stop"); });
  Around(2, [&] { return !gm.Flicker->activeSelf(); });
  Around(2.25, [&] { return gm.TurnOFEng->activeSelf() && gm.StartButton->enabled(); });
  RunTo(4 - kFrame);
  EXPECT_TRUE(gm.TurnOFEng->activeSelf());
  EXPECT_TRUE(gm.BusController->activeSelf());
  // The event is raised as the input of the last frame, and the wait sees it in that same frame:
  // the prompt and the controls go at 4, not one frame later.
  RunTo(4, [] { EngineEvents::instance().stopped(); });
  EXPECT_TRUE(gm.TOfE);
  EXPECT_FALSE(gm.TurnOFEng->activeSelf());
  EXPECT_FALSE(gm.BusController->activeSelf());
  Around(4.5, [&] { return gm.FuelPump->activeSelf() && s.handler().ani->enabled(); });
  // Fifteen seconds after the pump display appeared at 4.5.
  Around(19.5, [&] { return gm.isComp; });
  EXPECT_FALSE(gm.FuelPump->activeSelf());
  // It leaves the bus kinematic, the controls off and the fuelling animation on.
  EXPECT_TRUE(s.body->isKinematic());
  EXPECT_FALSE(gm.BusController->activeSelf());
  EXPECT_TRUE(s.handler().ani->enabled());
}

TEST_F(StopSequences, PumpWithTheEngineAlreadyOff) {
  StartLevel(0);
  GameManager& gm = s.controller();
  // Stopping before the entry means the wait's condition is already true when it is reached. The
  // prompt still shows for one frame, which moves the pump display to 2.25 + 1/60 + 0.5.
  EngineEvents::instance().stopped();
  Enter(Volume("Pump"));
  RunTo(2.25);
  EXPECT_TRUE(gm.TurnOFEng->activeSelf());  // until the wait first tests TOfE
  Step();
  EXPECT_FALSE(gm.TurnOFEng->activeSelf());
  EXPECT_FALSE(gm.BusController->activeSelf());
  Around(2.25 + kFrame + 0.5, [&] { return gm.FuelPump->activeSelf(); });
}

TEST_F(StopSequences, LevelEndingCompletesOneAndAHalfSecondsLater) {
  StartLevel(5);
  // The finish reacts only when the bus heads along the volume, and Volume() defaults to a yaw of
  // 0.
  HeadBus(0);
  Enter(Volume("Finish"));
  EXPECT_TRUE(Frozen());
  EXPECT_FALSE(s.controller().BusController->activeSelf());
  Around(1.5, [&] { return s.controller().isComp; });
}

TEST_F(StopSequences, OverlappingReactionsWithOneObject) {
  RouteSceneOptions o;
  // With a single object both touches must show the same one.
  o.pesModeCount = 1;
  StartLevel(1, 0, o);
  const Ref<GameObject> only = s.controller().PesMode[0];
  // Contacts with the crowd are ignored until this flag is set, which a first pick-up normally
  // does.
  s.handler().check = true;
  GameObject& crowd = Volume("PesMode1");
  Touch(crowd);
  EXPECT_TRUE(only->activeSelf());
  RunTo(0.5, [&] { Touch(crowd); });
  EXPECT_TRUE(only->activeSelf());
  // The first reaction runs from 0 to 1 and hides the shared object at its end, though the second,
  // begun at 0.5, would have lasted until 1.5.
  RunTo(1);  // the first one's end cuts the second one short
  EXPECT_FALSE(only->activeSelf());
  RunTo(2);
  EXPECT_FALSE(only->activeSelf());
}

TEST_F(StopSequences, ASecondReactionHidesTheFirstOnesObject) {
  StartLevel(1);
  // Counts the shown objects instead of naming one, so the test holds whichever object a touch
  // picks.
  auto shown = [&] {
    int n = 0;
    for (const auto& p : s.controller().PesMode) n += p->activeSelf();
    return n;
  };
  s.handler().check = true;
  GameObject& crowd = Volume("PesMode1");
  for (int round = 0; round < 5; ++round) {
    Mark();
    Touch(crowd);
    RunTo(0.5, [&] { Touch(crowd); });
    EXPECT_EQ(shown(), 1);
    // Later than the end of the second reaction, 0.5 + 1 = 1.5, so nothing is left over for the
    // next round.
    RunTo(1.6);
    EXPECT_EQ(shown(), 0);
  }
}

TEST_F(StopSequences, GateSequences) {
  StartLevel(0);
  CheckPointManager& cpm = s.handler();
  cpm.startSequence(cpm.OpenBusStopGate());
  // No frame has run since the start, so the part of the sequence before its first wait runs
  // inside startSequence itself.
  EXPECT_TRUE(s.body->isKinematic());
  Around(1, [&] { return OpenFlag(cpm.OpenGate[0]) && OpenFlag(cpm.OpenGate[1]); });
  Around(2, [&] { return !s.body->isKinematic(); });

  // The closing sequence starts after 2 s of the opening one, so its times need a new zero.
  Mark();
  cpm.startSequence(cpm.CloseBusStopGate());
  EXPECT_EQ(s.path->Count, 1);
  Around(0.5, [&] { return !OpenFlag(cpm.OpenGate[0]) && !OpenFlag(cpm.OpenGate[1]); });
}

}  // namespace
}  // namespace bg::routetest
