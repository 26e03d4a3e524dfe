// Component lifecycle: creation, activation, deactivation, re-activation,
// enabling, and where in the frame each hook lands.
#include <gtest/gtest.h>

#include "core_fixture.h"

using namespace bg;
using namespace bg::coretest;

namespace {

// Probes made through probe() all write to one journal, so a single list shows the order of hooks
// across components and objects. Each take() hands over the lines so far and empties it, which
// lets a test compare one phase at a time.
struct CoreLifecycle : ::testing::Test {
  Engine e;
  Journal j;
  Probe& probe(GameObject& o, std::string id) { return o.addComponent<Probe>(j, std::move(id)); }
};

// A system that runs an action in one of its frame hooks, and notes the hook.
struct HookSystem : System {
  Journal* j = nullptr;
  // One-shot actions: each slot is emptied before its action is called, so the action runs in one
  // step only, and may put a new one in the slot without losing it.
  std::function<void()> onFixed, onInput;
  void fixedStep(float) override {
    if (onFixed) std::exchange(onFixed, nullptr)();
  }
  void input() override {
    // Noted ahead of the action, so whatever the action wakes is listed after "input". fixedStep
    // notes nothing.
    j->add("input");
    if (onInput) std::exchange(onInput, nullptr)();
  }
};

}  // namespace

TEST_F(CoreLifecycle, FirstFrameWakesEveryComponentThenStartsThemThenUpdates) {
  auto& a = e.createObject("A");
  probe(a, "a1");
  probe(a, "a2");
  probe(e.createObject("B"), "b");
  e.frame(kFrame60);
  // Awake and OnEnable come as a pair per component, but no Start runs until every component has
  // had its pair. A Start may therefore rely on the Awake of components added later, such as a1 on
  // b.
  EXPECT_EQ(j.take(), (Lines{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "b.Awake", "b.OnEnable",
                             "a1.Start", "a2.Start", "b.Start", "a1.Update", "a2.Update", "b.Update",
                             "a1.LateUpdate", "a2.LateUpdate", "b.LateUpdate"}));
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"a1.Update", "a2.Update", "b.Update", "a1.LateUpdate", "a2.LateUpdate",
                             "b.LateUpdate"}));
}

TEST_F(CoreLifecycle, ReactivationEnablesAgainButNeverWakesOrStartsTwice) {
  auto& a = e.createObject("A");
  probe(a, "a");
  e.frame(kFrame60);
  j.take();
  for (int round = 0; round < 3; ++round) {
    a.SetActive(false);
    EXPECT_EQ(j.take(), Lines{"a.OnDisable"});
    e.frame(kFrame60);
    EXPECT_EQ(j.take(), Lines{}) << "an inactive object's components do not run";
    a.SetActive(true);
    EXPECT_EQ(j.take(), Lines{"a.OnEnable"});
    e.frame(kFrame60);
    // No Start here: it already ran in the first frame, and re-activation only repeats OnEnable.
    EXPECT_EQ(j.take(), (Lines{"a.Update", "a.LateUpdate"}));
  }
  // Switching to the state it already has calls nothing.
  a.SetActive(true);
  EXPECT_TRUE(j.take().empty());
}

TEST_F(CoreLifecycle, EnableAndDisableStayBalancedThroughParentAndOwnFlags) {
  auto& parent = e.createObject("P");
  auto& child = e.createObject("C", &parent);
  probe(child, "c");
  e.frame(kFrame60);
  // Every mix of parent and own flag, in an order that revisits each state.
  const bool steps[][2] = {{false, true}, {false, false}, {true, false}, {true, true},
                           {false, true}, {true, true},   {true, false}, {false, false}, {true, true}};
  for (auto [p, c] : steps) {
    // The parent is switched first, so the last step from (false, false) to (true, true) passes
    // through an active parent with the child still off, which must not enable anything.
    parent.SetActive(p);
    child.SetActive(c);
    EXPECT_EQ(child.activeInHierarchy(), p && c);
    // Counted from the start, not per step. Over the nine steps OnDisable comes 3 times and
    // OnEnable 3 times on top of the first one, so the difference ends at 4 - 3 = 1.
    const int enables = j.count("c.OnEnable"), disables = j.count("c.OnDisable");
    EXPECT_EQ(enables - disables, child.activeInHierarchy() ? 1 : 0) << "parent " << p << " child " << c;
  }
  EXPECT_EQ(j.count("c.Awake"), 1);
  EXPECT_EQ(j.count("c.Start"), 1);
}

TEST_F(CoreLifecycle, ObjectCreatedInactiveWakesOnlyWhenFirstActivated) {
  auto& a = e.createObject("A", nullptr, /*active=*/false);
  probe(a, "a");
  // These frames take the object out of the new ones although nothing wakes. That is what makes
  // the activation below wake it inside SetActive instead of in the next frame.
  runFrames(e, 3);
  EXPECT_TRUE(j.take().empty());
  // Between frames: the object has been offered Awake already, so it wakes at once.
  a.SetActive(true);
  EXPECT_EQ(j.take(), (Lines{"a.Awake", "a.OnEnable"}));
  e.frame(kFrame60);
  // Start still waits for the frame, even though Awake ran outside one.
  EXPECT_EQ(j.take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(CoreLifecycle, ObjectActivatedBeforeItsFirstFrameWakesAtTheFrame) {
  auto& a = e.createObject("A", nullptr, false);
  probe(a, "a");
  a.SetActive(true);
  EXPECT_TRUE(j.take().empty()) << "new objects wake in the frame's lifecycle pass";
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(CoreLifecycle, InactiveChildOfActivatedParentStaysAsleep) {
  auto& parent = e.createObject("P", nullptr, false);
  auto& child = e.createObject("C", &parent, false);
  // Active by its own flag but under an inactive child, so it depends on both ancestors being on.
  auto& grandchild = e.createObject("G", &child);
  auto& sibling = e.createObject("S", &parent);
  probe(parent, "p");
  probe(child, "c");
  probe(grandchild, "g");
  probe(sibling, "s");
  e.frame(kFrame60);
  EXPECT_TRUE(j.take().empty());

  parent.SetActive(true);
  // The switch goes down the tree and stops at the inactive child: g is left out although its own
  // flag is set, while s after it is still reached.
  EXPECT_EQ(j.take(), (Lines{"p.Awake", "p.OnEnable", "s.Awake", "s.OnEnable"}));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_FALSE(grandchild.activeInHierarchy());
  EXPECT_TRUE(grandchild.activeSelf());
  e.frame(kFrame60);
  // Drops p.Start among others, so that the zero for p.Start at the end means "not a second time".
  j.take();

  child.SetActive(true);
  EXPECT_EQ(j.take(), (Lines{"c.Awake", "c.OnEnable", "g.Awake", "g.OnEnable"}));
  e.frame(kFrame60);
  EXPECT_EQ(j.count("c.Start"), 1);
  EXPECT_EQ(j.count("g.Start"), 1);
  EXPECT_EQ(j.count("p.Start"), 0);
}

TEST_F(CoreLifecycle, DisabledComponentWakesButStartsOnlyOnceEnabled) {
  auto& a = e.createObject("A");
  auto& p = probe(a, "a");
  // Awake depends on the object being active; OnEnable and Start also need the component enabled.
  // Here only the second condition fails.
  p.setEnabled(false);
  runFrames(e, 2);
  EXPECT_EQ(j.take(), Lines{"a.Awake"});
  EXPECT_FALSE(p.started());

  p.setEnabled(true);
  EXPECT_EQ(j.take(), Lines{"a.OnEnable"});
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));

  p.setEnabled(false);
  EXPECT_EQ(j.take(), Lines{"a.OnDisable"});
  e.frame(kFrame60);
  EXPECT_TRUE(j.take().empty()) << "a disabled component gets no Update";
  p.setEnabled(true);
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(CoreLifecycle, ComponentDisabledBetweenEnableAndStartStartsWhenEnabledAgain) {
  auto& a = e.createObject("A");
  auto& victim = probe(a, "v");
  auto& other = probe(e.createObject("B"), "b");
  other.onAwake = [&] { victim.setEnabled(false); };  // runs after v's OnEnable, before Starts
  e.frame(kFrame60);
  EXPECT_EQ(j.count("v.OnEnable"), 1);
  EXPECT_EQ(j.count("v.OnDisable"), 1);
  EXPECT_EQ(j.count("v.Start"), 0);
  EXPECT_EQ(j.count("v.Update"), 0);
  // Clears the first frame, including v.Awake, so the list below also proves that v is not woken
  // twice.
  j.take();
  victim.setEnabled(true);
  e.frame(kFrame60);
  // v keeps its place ahead of b although it started a frame later: the update order follows the
  // order of adding.
  EXPECT_EQ(j.take(), (Lines{"v.OnEnable", "v.Start", "v.Update", "b.Update", "v.LateUpdate", "b.LateUpdate"}));
}

TEST_F(CoreLifecycle, ObjectDeactivatedBeforeStartStartsWhenActivatedAgain) {
  auto& a = e.createObject("A");
  auto& p = probe(a, "a");
  p.onEnable = [&] { a.SetActive(false); };
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  // Otherwise the OnEnable of the next activation would switch the object off again before its
  // Start.
  p.onEnable = nullptr;
  a.SetActive(true);
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(CoreLifecycle, AwakeThatDeactivatesItsObjectSkipsEnableAndStart) {
  auto& a = e.createObject("A");
  probe(a, "a1").onAwake = [&] { a.SetActive(false); };
  probe(a, "a2");
  e.frame(kFrame60);
  // No OnDisable for a1, since it had no OnEnable to balance, and a2 is not woken because the
  // object is off by the time its turn comes.
  EXPECT_EQ(j.take(), Lines{"a1.Awake"});
  a.SetActive(true);
  // The wake-up resumes where it stopped: a1 gets only the OnEnable it missed, a2 gets both.
  EXPECT_EQ(j.take(), (Lines{"a1.OnEnable", "a2.Awake", "a2.OnEnable"}));
}

// A component switched on in frame step 3 (fixed step) or 4 (input) has its
// Start before its first Update in the same frame.
TEST_F(CoreLifecycle, ActivatedDuringFixedStepOrInputStartsBeforeUpdateThatFrame) {
  for (const char* where : {"fixed", "input"}) {
    SCOPED_TRACE(where);
    Engine eng;
    Journal jj;
    HookSystem sys;
    sys.j = &jj;
    eng.addSystem(&sys);
    auto& sleeper = eng.createObject("S", nullptr, false);
    sleeper.addComponent<Probe>(jj, "s");
    // Without this frame the sleeper would still count as new and would wake in the lifecycle
    // pass, not at the moment it is activated.
    eng.frame(kFrame60);
    jj.take();
    auto wake = [&] { sleeper.SetActive(true); };
    (std::string(where) == "fixed" ? sys.onFixed : sys.onInput) = wake;
    eng.frame(kFrame60);
    const Lines got = jj.take();
    // The place of "input" tells the two cases apart: the fixed step comes before it, so waking
    // there is listed first.
    const Lines want = std::string(where) == "fixed"
                           ? Lines{"s.Awake", "s.OnEnable", "input", "s.Start", "s.Update", "s.LateUpdate"}
                           : Lines{"input", "s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate"};
    EXPECT_EQ(got, want);
  }
}

TEST_F(CoreLifecycle, ComponentAddedDuringInputStartsBeforeUpdateThatFrame) {
  HookSystem sys;
  sys.j = &j;
  e.addSystem(&sys);
  auto& a = e.createObject("A");
  // Gets the empty object past its first lifecycle pass; a component added to it afterwards wakes
  // at once instead of waiting for the next pass.
  e.frame(kFrame60);
  j.take();
  sys.onInput = [&] { probe(a, "late"); };
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"input", "late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(CoreLifecycle, ActivatedDuringUpdateOrLateUpdateStartsAndUpdatesNextFrame) {
  for (bool inLate : {false, true}) {
    SCOPED_TRACE(inLate ? "LateUpdate" : "Update");
    Engine eng;
    Journal jj;
    auto& trigger = eng.createObject("T");
    auto& sleeper = eng.createObject("S", nullptr, false);
    auto& t = trigger.addComponent<Probe>(jj, "t");
    sleeper.addComponent<Probe>(jj, "s");  // after t in the update list: the pass reaches it
    eng.frame(kFrame60);
    jj.take();
    (inLate ? t.onLateUpdate : t.onUpdate) = [&] {
      sleeper.SetActive(true);
      t.onUpdate = t.onLateUpdate = nullptr;
    };
    eng.frame(kFrame60);
    EXPECT_EQ(jj.count("s.Awake"), 1);
    EXPECT_EQ(jj.count("s.OnEnable"), 1);
    // Starts run ahead of the Update pass, so one that becomes due during Update or LateUpdate has
    // to wait for the next frame, and both passes skip the component until then.
    EXPECT_EQ(jj.count("s.Start"), 0);
    EXPECT_EQ(jj.count("s.Update"), 0) << "no Update before Start";
    EXPECT_EQ(jj.count("s.LateUpdate"), 0);
    jj.take();
    eng.frame(kFrame60);
    EXPECT_EQ(jj.take(), (Lines{"s.Start", "t.Update", "s.Update", "t.LateUpdate", "s.LateUpdate"}));
  }
}

TEST_F(CoreLifecycle, ObjectCreatedDuringAFrameWakesInTheNextFramesLifecyclePass) {
  HookSystem sys;
  sys.j = &j;
  e.addSystem(&sys);
  auto& maker = probe(e.createObject("Maker"), "m");
  e.frame(kFrame60);
  j.take();
  maker.onUpdate = [&] {
    // Cleared first, or each later frame would create another object.
    maker.onUpdate = nullptr;
    probe(e.createObject("New"), "n");
  };
  e.frame(kFrame60);
  // The new object adds no line in the frame that made it, not even Awake.
  EXPECT_EQ(j.take(), (Lines{"input", "m.Update", "m.LateUpdate"}));
  e.frame(kFrame60);
  // Woken and started in step 2, ahead of the input step.
  EXPECT_EQ(j.take(), (Lines{"n.Awake", "n.OnEnable", "n.Start", "input", "m.Update", "n.Update", "m.LateUpdate",
                             "n.LateUpdate"}));
}

TEST_F(CoreLifecycle, StartRunsOnceEvenWhenEnabledRepeatedlyBeforeIt) {
  auto& a = e.createObject("A");
  auto& p = probe(a, "a");
  // Wakes the component without running a frame, which leaves its Start pending while it is
  // toggled below.
  e.processNewObjects();
  for (int i = 0; i < 3; ++i) {
    p.setEnabled(false);
    p.setEnabled(true);
  }
  e.frame(kFrame60);
  e.frame(kFrame60);
  EXPECT_EQ(j.count("a.Start"), 1);
  // One from the wake-up and three from the loop. The repeated enabling must not queue more than
  // one Start.
  EXPECT_EQ(j.count("a.OnEnable"), 4);
  EXPECT_EQ(j.count("a.OnDisable"), 3);
  EXPECT_EQ(j.count("a.Update"), 2);
}

TEST_F(CoreLifecycle, ComponentWithoutPerFrameHooksNeverJoinsTheFrameLists) {
  struct Quiet : Component {};
  struct Loud : Component {
    void Update() override {}
  };
  struct LoudLater : Loud {};  // inherits an override
  // The mask is worked out from the type alone, with no object needed. A mask of 0 means the class
  // overrides neither per-frame hook.
  EXPECT_EQ(Component::hookMaskOf<Quiet>(), 0);
  EXPECT_EQ(Component::hookMaskOf<Loud>(), Component::kUpdate);
  EXPECT_EQ(Component::hookMaskOf<LoudLater>(), Component::kUpdate);
  EXPECT_EQ(Component::hookMaskOf<Probe>(), Component::kUpdate | Component::kLateUpdate);
}

TEST_F(CoreLifecycle, SwitchedDuringAPassRunIfStillAheadOfIt) {
  // Live in the frame's list or not, the pass visits components in the order
  // they were added, and one switched on or off during the pass runs when the
  // pass reaches it in the state it is in by then.
  auto& early = e.createObject("Early");
  auto& trigger = e.createObject("Trigger");
  auto& later = e.createObject("Later");
  auto& last = e.createObject("Last");
  probe(early, "early");
  Probe& pt = probe(trigger, "trigger");
  Probe& pl = probe(later, "later");
  probe(last, "last");
  e.frame(kFrame60);
  // The two are switched off in different ways, one through its object and one through its own
  // flag, and a whole frame passes so that the pass has already run without them.
  early.SetActive(false);
  pl.setEnabled(false);
  e.frame(kFrame60);
  j.take();
  pt.onUpdate = [&] {
    early.SetActive(true);  // behind the pass: next frame
    pl.setEnabled(true);    // ahead of it: this frame
    last.SetActive(false);  // ahead of it, and off by then
    pt.onUpdate = nullptr;
  };
  e.frame(kFrame60);
  Lines updates;
  // Keeps only the Update pass, since the journal also holds OnEnable and OnDisable lines. The dot
  // in the suffix keeps "x.LateUpdate" from matching.
  for (const std::string& l : j.take())
    if (l.ends_with(".Update")) updates.push_back(l);
  EXPECT_EQ(updates, (Lines{"trigger.Update", "later.Update"}));
  e.frame(kFrame60);
  updates.clear();
  for (const std::string& l : j.take())
    if (l.ends_with(".Update")) updates.push_back(l);
  // Back in its original first place, not appended at the end; "last" is missing because its
  // object is still off.
  EXPECT_EQ(updates, (Lines{"early.Update", "trigger.Update", "later.Update"}));
}
