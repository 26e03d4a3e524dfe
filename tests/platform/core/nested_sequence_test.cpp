// Sequences that await sequences: the inner one runs at once as a step of the
// outer one, with waits of its own; the outer one goes on in the frame the
// inner one ends; both end with their component, and a fault in the inner
// one ends both.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/core/error.h"

using namespace bg;
using namespace bg::coretest;

namespace {

struct Nester : Component {
  BG_COMPONENT(Nester)
 public:
  // "label@frame" of every step, kept outside so it survives the component.
  Lines* out = nullptr;
  void note(const std::string& label) { out->push_back(label + "@" + std::to_string(engine().time().frameCount)); }

  Sequence Outer() {
    note("outer");
    co_await Middle();
    note("outer after");
    co_await Wait(0.1);
    note("outer end");
  }
  Sequence Middle() {
    note("middle");
    co_await Inner(false);
    note("middle after");
    co_await NextFrame();
    note("middle end");
  }
  Sequence Inner(bool realtime) {
    note("inner");
    co_await (realtime ? WaitRealtime(0.1) : Wait(0.1));
    note("inner end");
  }
  // A real-time wait and a game-time wait inside an awaited sequence.
  Sequence BothClocks() {
    co_await Inner(true);
    co_await Inner(false);
    note("done");
  }
  Sequence Faulty() {
    co_await Wait(0.1);
    throw ContentError("no stop marker");
  }
  Sequence AwaitsFaulty() {
    co_await Faulty();
    note("never");
  }
  Sequence Empty() { co_return; }
  Sequence AwaitsEmpty() {
    co_await Empty();
    co_await Sequence();
    note("went on");
  }
};

struct NestedSequences : ::testing::Test {
  Lines out;
  Engine e;
  GameObject& obj = e.createObject("Holder");
  Nester& n = obj.addComponent<Nester>();
  uint64_t start = 0;
  void SetUp() override {
    n.out = &out;
    e.frame(kFrame60);
    start = e.time().frameCount;
  }
  std::string at(const char* label, uint64_t after) const { return label + ("@" + std::to_string(start + after)); }
};

}  // namespace

TEST_F(NestedSequences, InnerStepsRunInOrderAndTheOuterGoesOnInTheFrameTheInnerEnds) {
  n.startSequence(n.Outer());
  EXPECT_EQ(e.scheduler().alive(), 1u) << "one sequence, however deep";
  runFrames(e, 20);
  EXPECT_EQ(out, (Lines{at("outer", 0), at("middle", 0), at("inner", 0), at("inner end", 6), at("middle after", 6),
                        at("middle end", 7), at("outer after", 7), at("outer end", 13)}));
  EXPECT_EQ(e.scheduler().alive(), 0u);
  // An awaited sequence with no wait, or none at all, goes on in the same step.
  out.clear();
  n.startSequence(n.AwaitsEmpty());
  EXPECT_EQ(out, (Lines{at("went on", 20)}));
}

TEST_F(NestedSequences, InnerWaitsKeepTheirOwnClocks) {
  e.setTimeScale(0);
  n.startSequence(n.BothClocks());
  runFrames(e, 30);
  // The real-time wait ends at time scale 0; the game-time one after it stands still.
  EXPECT_EQ(out, (Lines{at("inner", 0), at("inner end", 6), at("inner", 6)}));
  e.setTimeScale(0.5f);
  runFrames(e, 20);
  EXPECT_EQ(out.back(), at("done", 30 + 12)) << "slow motion stretches the inner game-time wait";
}

TEST_F(NestedSequences, BothEndWithTheirComponent) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Lines steps;
    Engine eng;
    auto& o = eng.createObject("O");
    auto& nester = o.addComponent<Nester>();
    nester.out = &steps;
    eng.frame(kFrame60);
    nester.startSequence(nester.Outer());
    runFrames(eng, 3);  // the inner one is waiting
    if (destroy) {
      eng.Destroy(o);
      eng.frame(kFrame60);
    } else {
      o.SetActive(false);
    }
    EXPECT_EQ(eng.scheduler().alive(), 0u);
    runFrames(eng, 30);  // a frame left behind would resume here, on freed memory after a destroy
    EXPECT_EQ(steps.size(), 3u) << "outer, middle and inner began; nothing more ran";
  }
}

TEST_F(NestedSequences, AFaultInTheInnerOneEndsBothAndIsReportedOnce) {
  LogCapture log;
  n.startSequence(n.AwaitsFaulty());
  runFrames(e, 10);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(e.scheduler().alive(), 0u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Nester on /Holder: no stop marker"), std::string::npos) << log.lines[0];
}
