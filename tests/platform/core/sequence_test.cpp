// Timed sequences: when each kind of wait ends, what ends a sequence, and
// Wait(0) / NextFrame pacing.
#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"

using namespace bg;
using namespace bg::coretest;

namespace {

// Owns the sequences under test and notes the frame of every step.
struct Waiter : Component {
  BG_COMPONENT(Waiter)
 public:
  std::vector<uint64_t> steps;  // frame numbers at which a step ran
  std::vector<uint64_t>* outside = nullptr;  // where to note steps instead, for a component that goes away
  bool flag = false;
  int checks = 0;  // how often the condition was tested
  std::function<void()> onUpdate;

  uint64_t now() const { return engine().time().frameCount; }
  void note(uint64_t frame) { (outside ? *outside : steps).push_back(frame); }
  void Update() override {
    if (auto action = onUpdate) action();  // a copy: the action may clear itself
  }

  Sequence WaitOnce(double seconds, bool realtime) {
    note(now());
    co_await (realtime ? WaitRealtime(seconds) : Wait(seconds));
    note(now());
  }
  Sequence WaitTwice(double seconds) {
    co_await Wait(seconds);
    note(now());
    co_await Wait(seconds);
    note(now());
  }
  Sequence UntilFlag() {
    co_await WaitUntil([this] {
      ++checks;
      return flag;
    });
    note(now());
  }
  // Waits for the flag and lowers it again at once, as a door-button wait does.
  Sequence UntilFlagThenLower() {
    co_await WaitUntil([this] { return flag; });
    flag = false;
    note(now());
  }
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await NextFrame();
      note(now());
    }
  }
  Sequence ZeroWaits() {
    for (;;) {
      co_await Wait(0);
      note(now());
    }
  }
  Sequence Forever() {
    for (;;) {
      co_await Wait(0.1);
      note(now());
    }
  }
  // Deactivates its own object in the middle of a step, then goes on to the next wait.
  Sequence SwitchSelfOff() {
    co_await NextFrame();
    note(now());
    gameObject().SetActive(false);
    note(now());  // the rest of this step still runs
    co_await NextFrame();
    note(9999);
  }
};

struct CoreSequences : ::testing::Test {
  Engine e;
  GameObject& obj = e.createObject("Holder");
  Waiter& w = obj.addComponent<Waiter>();
  void SetUp() override { e.frame(kFrame60); }
};

struct ExactCase {
  double fps;
  double seconds;
  int frames;  // frames after the start frame on which the step after the wait runs
};

}  // namespace

TEST(CoreSequenceTiming, WaitsEndOnTheExactFrame) {
  const ExactCase cases[] = {{60, 0.5, 30}, {60, 1, 60}, {60, 0.1, 6},
                             {50, 0.5, 25}, {50, 1, 50}, {50, 0.1, 5}};
  for (const auto& c : cases)
    for (int warmup : {0, 1, 997, 6000})
      for (bool realtime : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.fps << " fps, " << c.seconds << " s, after " << warmup
                                          << " frames" << (realtime ? ", real time" : ""));
        Engine e;
        auto& w = e.createObject("W").addComponent<Waiter>();
        const double dt = 1.0 / c.fps;
        runFrames(e, warmup, dt);
        w.onUpdate = [&] {
          w.onUpdate = nullptr;
          w.startSequence(w.WaitOnce(c.seconds, realtime));
        };
        runFrames(e, c.frames + 2, dt);
        ASSERT_EQ(w.steps.size(), 2u);
        EXPECT_EQ(w.steps[1] - w.steps[0], static_cast<uint64_t>(c.frames));
      }
}

TEST(CoreSequenceTiming, ChainedWaitsAddUpWithoutDrift) {
  Engine e;
  auto& w = e.createObject("W").addComponent<Waiter>();
  e.frame(kFrame60);
  const uint64_t start = w.now();
  w.startSequence(w.WaitTwice(0.5));
  runFrames(e, 70);
  EXPECT_EQ(w.steps, (std::vector<uint64_t>{start + 30, start + 60}));
}

TEST_F(CoreSequences, GameTimeWaitStandsStillAtTimeScaleZeroRealTimeWaitDoesNot) {
  auto& realW = e.createObject("Real").addComponent<Waiter>();
  e.frame(kFrame60);
  e.setTimeScale(0);
  const uint64_t start = w.now();
  w.startSequence(w.WaitOnce(0.1, false));
  realW.startSequence(realW.WaitOnce(0.1, true));
  runFrames(e, 120);
  EXPECT_EQ(w.steps.size(), 1u) << "game time stood still";
  ASSERT_EQ(realW.steps.size(), 2u);
  EXPECT_EQ(realW.steps[1], start + 6);

  e.setTimeScale(1);
  const uint64_t resumed = w.now();
  runFrames(e, 10);
  ASSERT_EQ(w.steps.size(), 2u);
  EXPECT_EQ(w.steps[1], resumed + 6) << "the wait goes on where it stopped";
}

TEST_F(CoreSequences, SlowMotionStretchesGameTimeWaits) {
  e.setTimeScale(0.5f);
  const uint64_t start = w.now();
  w.startSequence(w.WaitOnce(0.1, false));
  runFrames(e, 20);
  ASSERT_EQ(w.steps.size(), 2u);
  EXPECT_EQ(w.steps[1], start + 12);
}

TEST_F(CoreSequences, ConditionPassesOnTheFirstFrameItHoldsEvenAtTimeScaleZero) {
  e.setTimeScale(0);
  w.startSequence(w.UntilFlag());
  EXPECT_EQ(w.checks, 0) << "not tested in the frame it was begun";
  runFrames(e, 5);
  EXPECT_EQ(w.checks, 5) << "tested once per frame";
  EXPECT_TRUE(w.steps.empty());
  // Raised in Update (step 5): seen in the sequence step (6) of the same frame.
  w.onUpdate = [&] { w.flag = true; };
  e.frame(kFrame60);
  ASSERT_EQ(w.steps.size(), 1u);
  EXPECT_EQ(w.steps[0], w.now());
  runFrames(e, 3);
  EXPECT_EQ(w.checks, 6) << "no more tests once it passed";
}

TEST_F(CoreSequences, OneRaisedFlagReleasesEveryWaitTestedInThatFrame) {
  // All conditions of a frame are tested before any of them resumes: the first
  // one released lowering the flag does not hold back the others.
  w.startSequence(w.UntilFlagThenLower());
  w.startSequence(w.UntilFlagThenLower());
  runFrames(e, 2);
  w.flag = true;
  e.frame(kFrame60);
  EXPECT_EQ(w.steps, (std::vector<uint64_t>{w.now(), w.now()}));
  EXPECT_FALSE(w.flag);
  // A wait begun after that needs the flag raised anew.
  w.startSequence(w.UntilFlagThenLower());
  runFrames(e, 3);
  EXPECT_EQ(w.steps.size(), 2u);
}

TEST_F(CoreSequences, ConditionAlreadyTrueIsFirstTestedOnTheNextFrame) {
  w.flag = true;
  const uint64_t start = w.now();
  w.startSequence(w.UntilFlag());
  EXPECT_TRUE(w.steps.empty());
  e.frame(kFrame60);
  EXPECT_EQ(w.steps, std::vector<uint64_t>{start + 1});
  EXPECT_EQ(w.checks, 1);
}

TEST_F(CoreSequences, NextFrameResumesOnEachFollowingFrame) {
  const uint64_t start = w.now();
  w.startSequence(w.Frames(3));
  EXPECT_TRUE(w.steps.empty()) << "the first step runs at once, up to its wait";
  runFrames(e, 5);
  EXPECT_EQ(w.steps, (std::vector<uint64_t>{start + 1, start + 2, start + 3}));
  EXPECT_EQ(e.scheduler().alive(), 0u);
}

TEST_F(CoreSequences, WaitZeroResumesOnceANextFrameAndNeverLoopsInOneFrame) {
  const uint64_t start = w.now();
  w.startSequence(w.ZeroWaits());
  runFrames(e, 4);
  EXPECT_EQ(w.steps, (std::vector<uint64_t>{start + 1, start + 2, start + 3, start + 4}));
  // The same when begun in Update, just before the frame's sequence step.
  auto& other = e.createObject("Other").addComponent<Waiter>();
  e.frame(kFrame60);
  other.onUpdate = [&] {
    other.onUpdate = nullptr;
    other.startSequence(other.ZeroWaits());
  };
  const uint64_t s2 = other.now();
  runFrames(e, 3);
  EXPECT_EQ(other.steps, (std::vector<uint64_t>{s2 + 2, s2 + 3}));
}

TEST_F(CoreSequences, StartingOnAnInactiveObjectDoesNothing) {
  obj.SetActive(false);
  w.startSequence(w.WaitOnce(0.1, false));
  EXPECT_TRUE(w.steps.empty());
  EXPECT_EQ(e.scheduler().alive(), 0u);
}

// --- what ends a sequence

TEST_F(CoreSequences, DeactivatingTheOwnerOrAParentEndsItForGood) {
  for (bool viaParent : {false, true}) {
    SCOPED_TRACE(viaParent ? "parent" : "own object");
    Engine eng;
    auto& parent = eng.createObject("P");
    auto& child = eng.createObject("C", &parent);
    auto& cw = child.addComponent<Waiter>();
    eng.frame(kFrame60);
    cw.startSequence(cw.Forever());
    cw.startSequence(cw.UntilFlag());
    runFrames(eng, 6);
    EXPECT_EQ(cw.steps.size(), 1u);
    EXPECT_EQ(eng.scheduler().alive(), 2u);
    (viaParent ? parent : child).SetActive(false);
    EXPECT_EQ(eng.scheduler().alive(), 0u);
    (viaParent ? parent : child).SetActive(true);
    cw.flag = true;
    runFrames(eng, 30);
    EXPECT_EQ(cw.steps.size(), 1u) << "re-activation does not bring them back";
  }
}

TEST_F(CoreSequences, SequenceThatDeactivatesItsOwnObjectFinishesTheStepAndStops) {
  const uint64_t start = w.now();
  w.startSequence(w.SwitchSelfOff());
  runFrames(e, 3);
  EXPECT_EQ(w.steps, (std::vector<uint64_t>{start + 1, start + 1}));
  EXPECT_EQ(e.scheduler().alive(), 0u);
  obj.SetActive(true);
  runFrames(e, 3);
  EXPECT_EQ(w.steps.size(), 2u);
}

TEST_F(CoreSequences, DestroyingTheOwnerEndsItAtTheEndOfTheFrame) {
  std::vector<uint64_t> steps;
  w.outside = &steps;
  w.startSequence(w.Frames(100));
  e.frame(kFrame60);
  e.Destroy(obj);
  EXPECT_EQ(e.scheduler().alive(), 1u);
  e.frame(kFrame60);  // the step of this frame still runs, then the object goes
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  runFrames(e, 3);
}

TEST_F(CoreSequences, DisablingTheComponentLeavesItsSequencesRunning) {
  w.startSequence(w.Frames(3));
  w.setEnabled(false);
  runFrames(e, 4);
  EXPECT_EQ(w.steps.size(), 3u);
}

TEST_F(CoreSequences, EngineTeardownWithWaitingSequencesIsClean) {
  w.startSequence(w.Forever());
  w.startSequence(w.UntilFlag());
  w.startSequence(w.WaitOnce(100, true));
  e.frame(kFrame60);
  EXPECT_EQ(e.scheduler().alive(), 3u);
}

TEST(CoreSequenceOwners, SequenceStartedWhileItsObjectIsTornDownNeverRuns) {
  struct Stubborn : Waiter {
    void OnDisable() override { startSequence(Forever()); }
    void OnDestroy() override { startSequence(Forever()); }
  };
  Engine e;
  auto& o = e.createObject("O");
  auto& s = o.addComponent<Stubborn>();
  e.frame(kFrame60);
  e.Destroy(o);
  e.frame(kFrame60);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  runFrames(e, 20);  // a sequence left behind would resume on freed memory here
  (void)s;
}

TEST(CoreSequenceOwners, SequenceOnAnObjectNotYetWokenEndsWhenItIsDeactivated) {
  Engine e;
  auto& o = e.createObject("O");
  auto& w = o.addComponent<Waiter>();
  w.startSequence(w.Forever());  // allowed: the object is active, only not woken yet
  EXPECT_EQ(e.scheduler().alive(), 1u);
  o.SetActive(false);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  o.SetActive(true);
  runFrames(e, 10);
  EXPECT_TRUE(w.steps.empty());
}

namespace {
struct Foreign : Component {
  Sequence AwaitsSomethingElse() { co_await std::suspend_always{}; }
};
}  // namespace

TEST(CoreSequenceOwners, AwaitingSomethingThatIsNotAWaitIsAnErrorNotAHang) {
  Engine e;
  auto& f = e.createObject("O").addComponent<Foreign>();
  EXPECT_THROW(f.startSequence(f.AwaitsSomethingElse()), std::logic_error);
  EXPECT_EQ(e.scheduler().alive(), 0u);
}

TEST(CoreSequenceOwners, WaitOfNaNSecondsIsAFaultAndHoldsUpNoOtherWait) {
  LogCapture log;
  Engine e;
  auto& bad = e.createObject("Bad").addComponent<Waiter>();
  auto& good = e.createObject("Good").addComponent<Waiter>();
  e.frame(kFrame60);
  const uint64_t start = good.now();
  good.startSequence(good.WaitOnce(0.1, false));
  bad.startSequence(bad.WaitOnce(std::nan(""), false));
  runFrames(e, 10);
  EXPECT_EQ(good.steps, (std::vector<uint64_t>{start, start + 6}));
  EXPECT_EQ(bad.steps.size(), 1u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Waiter on /Bad: a wait of NaN seconds"), std::string::npos) << log.lines[0];
}
