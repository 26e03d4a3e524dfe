// The route trigger handler's reactions and the checkpoint guidance.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/rigidbody.h"
#include "route_scene.h"

namespace bg::routetest {
namespace {

using Triggers = RouteTest;

// Entering each kind of volume head-on: which reaction ran.
TEST_F(Triggers, EachVolumeRow) {
  struct Case {
    const char* tag;
    int advance;            // markers the guidance moved on
    bool flicker;           // a stop sequence with the overlay began
    bool frozen;            // the bus was frozen (pick-ups, drop-off, finish)
    bool kinematic;         // the pump holds the bus kinematic
    bool controls;          // the player still has the controls
  };
  // Tags are matched with their case, so "pick" does nothing. The finish freezes the bus without
  // the overlay, and the pump and the drop-off leave the guidance where it is.
  const Case cases[] = {
      {"CheckPoint", 1, false, false, false, true}, {"Pick", 1, true, true, false, false},
      {"Pump", 0, true, false, true, true},        {"Drop", 0, true, true, false, false},
      {"Pick1", 1, true, true, false, false},      {"Finish", 1, false, true, false, false},
      {"Untagged", 0, false, false, false, true},  {"pick", 0, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // A new scene for each row, so the counts and flags below start from nothing and show the
    // effect of this one volume.
    StartLevel(1);
    GameObject& v = Volume(c.tag);
    Enter(v);
    GameManager& gm = s.controller();
    // Read right after the entry with no frame between, so these are the immediate effects; the
    // bus has not moved and no voice has started.
    EXPECT_EQ(s.path->Count, c.advance);
    EXPECT_EQ(gm.Flicker->activeSelf(), c.flicker);
    EXPECT_EQ(s.body->constraints() == kFreezePosition && s.body->freezeRotation(), c.frozen);
    EXPECT_EQ(s.body->isKinematic(), c.kinematic);
    EXPECT_EQ(gm.BusController->activeSelf(), c.controls);
    EXPECT_EQ(s.cpm->check, std::string(c.tag) == "Pick");
    // The drop-off volume goes at once, so it can react only once.
    EXPECT_EQ(v.activeSelf(), std::string(c.tag) != "Drop");
    EXPECT_EQ(VoicePlaying(), "");
  }
}

TEST_F(Triggers, HeadingLimits) {
  struct Case {
    const char* tag;
    float off;  // degrees between the bus and the volume
    bool passes;
  };
  // The limits are inclusive: 20 degrees for the finish and the turns, 10 for straight on. The
  // rows with 20.1 and 10.1 sit just past them.
  const Case cases[] = {
      {"Finish", 0, true},     {"Finish", 20, true},    {"Finish", -20, true},   {"Finish", 20.1f, false},
      {"Finish", 25, false},   {"Finish", 180, false},  {"Left", 20, true},      {"Left", 21, false},
      {"Left", 180, false},    {"Right", -20, true},    {"Right", 20.1f, false}, {"Right", 180, false},
      {"Straight", 10, true},  {"Straight", -10, true}, {"Straight", 10.1f, false},
      {"Straight", 11, false}, {"Straight", 180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.off));
    StartLevel(1);
    GameObject& v = Volume(c.tag, 30);
    // The volume is turned to 30 so that the difference of the headings counts and not the bus
    // heading alone. An offset of 20 gives the bus 50 and passes; 25 gives 55 and does not.
    HeadBus(30 + c.off);
    Enter(v);
    const std::string tag = c.tag;
    // The finish shows its reaction by moving the guidance and taking the controls, the direction
    // volumes by a voice. Those leave the guidance alone even when they pass.
    if (tag == "Finish") {
      EXPECT_EQ(s.path->Count, c.passes ? 1 : 0);
      EXPECT_EQ(s.controller().BusController->activeSelf(), !c.passes);
    } else {
      const std::string want = tag == "Left" ? "left" : tag == "Right" ? "right" : "straight";
      EXPECT_EQ(VoicePlaying(), c.passes ? want : "");
      EXPECT_EQ(s.path->Count, 0);
    }
  }
}

TEST_F(Triggers, FinishMissedThenTakenHeadingAlongCompletesTheLevel) {
  StartLevel(1);
  GameObject& finish = Volume("Finish");
  // 25 degrees is past the limit of 20. Such an entry starts nothing and does not use the volume
  // up, so a later one at 15 still counts.
  HeadBus(25);
  Enter(finish);
  RunTo(2);
  EXPECT_FALSE(s.controller().isComp);
  EXPECT_EQ(s.path->Count, 0);
  Exit(finish);
  HeadBus(15);
  Enter(finish);
  // The wait until completion runs from the second entry, so the two seconds already played must
  // not count.
  Mark();
  RunTo(1.5);
  EXPECT_TRUE(s.controller().isComp);
  EXPECT_EQ(s.path->Count, 1);
}

TEST_F(Triggers, GateVolumesHoldTheirGatesOpen) {
  struct Case {
    const char* tag;
    std::vector<int> gates;
  };
  // "OPEN" drives two gates, the numbered tags one each. "Open" differs in case and moves none.
  const Case cases[] = {{"OPEN", {0, 1}}, {"OPEN1", {2}}, {"OPEN2", {3}}, {"OPEN3", {4}}, {"Open", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    StartLevel(0);
    GameObject& v = Volume(c.tag);
    // The gates open from the stay hook, not from the entry, which is why the test calls Stay()
    // without Enter().
    Stay(v);
    for (int g = 0; g < 5; ++g) {
      const bool held = std::find(c.gates.begin(), c.gates.end(), g) != c.gates.end();
      EXPECT_EQ(OpenFlag(s.cpm->OpenGate[g]), held) << "gate " << g;
    }
    Exit(v);
    for (int g = 0; g < 5; ++g) EXPECT_FALSE(OpenFlag(s.cpm->OpenGate[g])) << "gate " << g;
  }
}

TEST_F(Triggers, LeavingOneOfTwoOverlappingGateVolumesClosesUntilTheNextStep) {
  StartLevel(0);
  GameObject& a = Volume("OPEN");
  GameObject& b = Volume("OPEN");
  Stay(a);
  Stay(b);
  // The handler keeps no count of the volumes the bus is in: leaving one closes the gates at once,
  // and the next stay call opens them again.
  Exit(a);
  EXPECT_FALSE(OpenFlag(s.cpm->OpenGate[0]));
  EXPECT_FALSE(OpenFlag(s.cpm->OpenGate[1]));
  Stay(b);  // the next physics step, still inside b
  EXPECT_TRUE(OpenFlag(s.cpm->OpenGate[0]));
  EXPECT_TRUE(OpenFlag(s.cpm->OpenGate[1]));
}

TEST_F(Triggers, DamageFailsAndAfterCompletionOnlyPausesTheSound) {
  StartLevel(0);
  GameManager& gm = s.controller();
  gm.MainSound->Play();
  Touch(Volume("Damage"));
  EXPECT_TRUE(gm.isFail);
  EXPECT_TRUE(gm.LevelFailedPanal->activeSelf());

  // A second scene, since the first level has already failed. The controller is fetched anew for
  // it.
  StartLevel(0);
  GameManager& again = s.controller();
  again.LevelComp();
  // Started after the completion, so that the paused state below can come from the touch and not
  // from LevelComp().
  again.MainSound->Play();
  Touch(Volume("Damage"));
  EXPECT_EQ(again.MainSound->state(), AudioSource::State::Paused);
  EXPECT_FALSE(again.LevelFailedPanal->activeSelf());
  EXPECT_TRUE(again.LevelCompeletePanal->activeSelf());
}

TEST_F(Triggers, ReactionBodiesCountOnlyAfterAPickUp) {
  StartLevel(1);
  auto shown = [&] {
    int n = 0;
    for (const auto& o : s.controller().PesMode) n += o->activeSelf();
    return n;
  };
  GameObject& crowd = Volume("PesMode1");
  // The handler's check flag is still false here, so the contact is ignored. The entry into "Pick"
  // below sets it at once, with no need to wait for the stop to end.
  Touch(crowd);
  EXPECT_EQ(shown(), 0);
  Enter(Volume("Pick"));
  Touch(crowd);
  EXPECT_EQ(shown(), 1);
  // A reaction lasts one second, so its object is hidden again by now and the next touch starts
  // from none shown.
  RunTo(1.5);
  EXPECT_EQ(shown(), 0);
  Touch(crowd);  // every new contact
  EXPECT_EQ(shown(), 1);
}

TEST_F(Triggers, PickWithoutGuidanceStillStartsTheStop) {
  StartLevel(1);
  e.Destroy(s.path->gameObject());
  // The destroyed object goes at the end of the frame. The fault count is taken after that, so the
  // difference below belongs to the pick-up alone.
  Step();
  const int faults = e.faultCount();
  Enter(Volume("Pick"));
  EXPECT_TRUE(s.cpm->check);
  EXPECT_TRUE(s.controller().Flicker->activeSelf());
  // The missing guidance costs one fault, yet the flag is set and the overlay is up, so it does
  // not stop the pick-up from starting.
  EXPECT_EQ(e.faultCount(), faults + 1);
}

TEST_F(Triggers, HandlerStartCollectsTheFirstPickUpOnlyInSomeLevels) {
  for (int level = 0; level < kLevelCount; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartLevel(level);
    CheckPointManager& cpm = s.handler();
    EXPECT_TRUE(CheckPointManager::instance == s.cpm);
    EXPECT_EQ(cpm.PCount, level);
    EXPECT_EQ(cpm.LevelPess, level);
    // Levels 0, 6 and 9 keep the list as the scene set it, a single "ScenePassenger". In the
    // others the start-up replaces it with the children of the level's own group, two with the
    // default options.
    const bool rebuilt = level != 0 && level != 6 && level != 9;
    ASSERT_EQ(cpm.Pess1.size(), rebuilt ? 2u : 1u);
    if (rebuilt) {
      EXPECT_TRUE(cpm.Pess1[0] == cpm.Pessenger[level]->GetChild(0));
      EXPECT_TRUE(cpm.Pess1[1] == cpm.Pessenger[level]->GetChild(1));
    } else {
      EXPECT_EQ(cpm.Pess1[0]->name(), "ScenePassenger");
    }
  }
}

TEST_F(Triggers, GuidanceShowsOneMarkerAndStopsAtTheLast) {
  StartLevel(4);
  MyPathManager& path = *s.path;
  const Ref<GameObject> group = s.markerGroup(4);
  const Ref<GameObject> m0 = group->GetChild(0), m1 = group->GetChild(1), m2 = group->GetChild(2);
  EXPECT_EQ(path.Count2, 4);
  // Count2 is the level, which picks the group; Count1 is the number of markers in it; Count is
  // the index of the current one and starts at 0.
  EXPECT_EQ(path.Count1, 3);
  EXPECT_EQ(path.CkManagerChild.size(), 3u);
  EXPECT_TRUE(path.Target.object() == m0);
  EXPECT_TRUE(m0->activeSelf());
  EXPECT_FALSE(m1->activeSelf());
  EXPECT_FALSE(m2->activeSelf());
  EXPECT_TRUE(s.markerGroup(3)->GetChild(1)->activeSelf());  // other levels are left alone

  Enter(Volume("CheckPoint"));
  EXPECT_TRUE(m0.live());  // removed at the end of the frame
  EXPECT_TRUE(m0->destroyPending());
  EXPECT_TRUE(m1->activeSelf());
  Step();
  EXPECT_FALSE(m0.live());

  // From index 1 of three markers the first call moves to 2. The other two find no next marker and
  // change nothing, so the last one is neither removed nor hidden.
  for (int i = 0; i < 3; ++i) path.GoToNextCheckPoint();
  Step();
  EXPECT_EQ(path.Count, 2);
  EXPECT_FALSE(m1.live());
  ASSERT_TRUE(m2.live());
  EXPECT_TRUE(m2->activeSelf());
}

TEST_F(Triggers, GuidanceOfALevelWithoutMarkersShowsNothingAndNeverAdvances) {
  RouteSceneOptions o;
  o.markersPerLevel = 0;
  // Taken before StartLevel because the scene wakes inside it. The fault on waking does not keep
  // Instance from being set.
  const int faults = e.faultCount();
  StartLevel(2, 0, o);
  EXPECT_EQ(e.faultCount(), faults + 1);  // the wake-up finds no first marker
  EXPECT_TRUE(MyPathManager::Instance == s.path);
  Enter(Volume("CheckPoint"));
  // With no marker to go to, the advance ends in a second fault before the index changes.
  EXPECT_EQ(s.path->Count, 0);
  EXPECT_EQ(e.faultCount(), faults + 2);
}

}  // namespace
}  // namespace bg::routetest
