// Content faults (a missing reference, an array index out of range) end one
// hook call or one sequence with one diagnostic line; everything else is not
// swallowed.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core_fixture.h"
#include "platform/core/list.h"

using namespace bg;
using namespace bg::coretest;

namespace {

// The first four kinds are content faults, which the engine reports and contains. Other is an
// ordinary exception that has to leave the engine, so it has no entry in kContentFaults.
enum class Fault { DeadRef, EmptyRef, Index, Child, Other };

struct FaultCase {
  Fault fault;
  const char* what;  // a piece of the diagnostic line that says what was missing
};

// Order matters: tests that trip a single kind pick the expected text by position, [2] for Index
// and [3] for Child. Insert a new entry at the end, or those indices point at the wrong text.
const FaultCase kContentFaults[] = {
    {Fault::DeadRef, "missing GameObject reference"},
    {Fault::EmptyRef, "missing Probe reference"},
    {Fault::Index, "index 5 out of range of an array of 3"},
    {Fault::Child, "index 2 out of range of an array of 0"},
};

// Fails in the hook or sequence step it is told to, in the way it is told to.
struct Faulty : Component {
  BG_COMPONENT(Faulty)
 public:
  // Every hook writes through this pointer, so it has to be set before the first frame.
  Journal* j = nullptr;
  Fault fault = Fault::DeadRef;
  std::string failIn;  // hook name, or "" for none
  Ref<GameObject> gone;
  Ref<Probe> never;
  // Three elements, so that values[5] in trip() yields exactly "index 5 out of range of an array
  // of 3".
  List<int> values{1, 2, 3};

  // The void casts drop the results: only the access counts, and it is the access that throws. If
  // one returned instead, trip() would return too and the "went on" line in hook() would give it
  // away.
  void trip() {
    switch (fault) {
      case Fault::DeadRef: (void)gone->name(); break;
      case Fault::EmptyRef: (void)never->id; break;
      case Fault::Index: (void)values[5]; break;
      // The holder has no children in these tests, hence "index 2 out of range of an array of 0".
      case Fault::Child: (void)gameObject().GetChild(2); break;
      case Fault::Other: throw std::runtime_error("not a content fault");
    }
  }
  void hook(const std::string& name) {
    // Noted before the trip, so a faulting call is still counted as made; only the "went on" line
    // is lost.
    j->add("f." + name);
    if (failIn == name) {
      trip();
      j->add("f." + name + " went on");
    }
  }
  void Awake() override { hook("Awake"); }
  void OnEnable() override { hook("OnEnable"); }
  void Start() override { hook("Start"); }
  void Update() override { hook("Update"); }
  void LateUpdate() override { hook("LateUpdate"); }
  void OnDisable() override { hook("OnDisable"); }
  void OnDestroy() override { hook("OnDestroy"); }

  // Steps 0, 1, 2 ... one a frame; trips in step `at`.
  Sequence Steps(int at) {
    for (int i = 0;; ++i) {
      j->add("step " + std::to_string(i));
      // Trips before the wait, so with at = 0 the fault happens inside startSequence, and with at
      // = 2 in the second frame after it.
      if (i == at) trip();
      co_await NextFrame();
    }
  }
  // Switches its own object off, then trips in the same step.
  Sequence OffThenTrip() {
    // Moves the rest into a later frame, so that the trip happens in the frame's sequence step and
    // not inside startSequence.
    co_await NextFrame();
    gameObject().SetActive(false);
    trip();
  }
  Sequence TripInCondition() {
    // Here the exception comes from the scheduler's test of the condition, not from the sequence
    // body. Returning true would let the sequence go on to its last line if trip() ever returned.
    co_await WaitUntil([this] {
      trip();
      return true;
    });
    j->add("after condition");
  }
};

// The references are initialised from the members above them, so the declaration order has to
// stay: engine, then world, then holder, then the components on it.
struct CoreFaults : ::testing::Test {
  LogCapture log;
  Engine e;
  Journal j;
  GameObject& world = e.createObject("World");
  GameObject& holder = e.createObject("Holder", &world);
  Faulty& f = holder.addComponent<Faulty>();
  Probe& sibling = holder.addComponent<Probe>(j, "s");
  Probe& other = e.createObject("Other").addComponent<Probe>(j, "o");

  void SetUp() override {
    f.j = &j;
    auto& gone = e.createObject("Gone");
    f.gone = gone.ref();
    e.Destroy(gone);
  }
  // The ASSERT leaves only this helper, not the calling test; it is there to protect the access to
  // lines[0].
  void expectOneLine(const FaultCase& c) {
    ASSERT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines.back());
    const std::string& line = log.lines[0];
    EXPECT_NE(line.find("Faulty"), std::string::npos) << line;
    EXPECT_NE(line.find("/World/Holder"), std::string::npos) << line;
    EXPECT_NE(line.find(c.what), std::string::npos) << line;
  }
};

}  // namespace

TEST_F(CoreFaults, FaultInASequenceStepEndsThatSequenceForGoodAndTheFrameGoesOn) {
  for (const auto& c : kContentFaults)
    for (int at : {0, 2}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", step " << at);
      // A fresh engine, journal and capture per case, so the exact counts below start from zero.
      Engine eng;
      Journal jj;
      LogCapture lines;
      auto& w = eng.createObject("World");
      auto& h = eng.createObject("Holder", &w);
      auto& ff = h.addComponent<Faulty>();
      ff.j = &jj;
      ff.fault = c.fault;
      auto& probe = eng.createObject("Other").addComponent<Probe>(jj, "o");
      eng.frame(kFrame60);
      ff.startSequence(ff.Steps(at));
      // With at = 2, step 1 runs in the first of these frames and step 2 trips in the second; the
      // other three would show a step 3 if the sequence were resumed.
      runFrames(eng, 5);
      EXPECT_EQ(jj.count("step " + std::to_string(at)), 1);
      EXPECT_EQ(jj.count("step " + std::to_string(at + 1)), 0) << "the sequence ended for good";
      // One frame before the sequence was started and five after it make 6.
      EXPECT_EQ(jj.count("o.Update"), 6) << "the frame went on";
      EXPECT_EQ(jj.count("o.LateUpdate"), 6);
      EXPECT_EQ(eng.scheduler().alive(), 0u);
      EXPECT_EQ(eng.faultCount(), 1);
      ASSERT_EQ(lines.lines.size(), 1u);
      EXPECT_NE(lines.lines[0].find("Faulty"), std::string::npos) << lines.lines[0];
      EXPECT_NE(lines.lines[0].find("/World/Holder"), std::string::npos) << lines.lines[0];
      EXPECT_NE(lines.lines[0].find(c.what), std::string::npos) << lines.lines[0];
      (void)probe;
    }
}

TEST_F(CoreFaults, FaultInAConditionEndsItsSequence) {
  f.fault = Fault::Index;
  e.frame(kFrame60);
  f.startSequence(f.TripInCondition());
  // The first of these frames tests the condition and faults. The other two would add log lines if
  // the condition were tested again.
  runFrames(e, 3);
  EXPECT_EQ(j.count("after condition"), 0);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  expectOneLine(kContentFaults[2]);
}

TEST_F(CoreFaults, FaultInAHookEndsOnlyThatCall) {
  const char* hooks[] = {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"};
  for (const auto& c : kContentFaults)
    for (const char* hook : hooks) {
      SCOPED_TRACE(::testing::Message() << hook << ": " << c.what);
      Engine eng;
      Journal jj;
      LogCapture lines;
      auto& w = eng.createObject("World");
      auto& h = eng.createObject("Holder", &w);
      auto& ff = h.addComponent<Faulty>();
      ff.j = &jj;
      ff.fault = c.fault;
      ff.failIn = hook;
      h.addComponent<Probe>(jj, "s");
      eng.createObject("Other").addComponent<Probe>(jj, "o");
      runFrames(eng, 2);
      // The object goes only at the end of the next frame, so that frame still gives a third
      // Update and LateUpdate before OnDisable and OnDestroy.
      eng.Destroy(h);
      eng.frame(kFrame60);

      EXPECT_EQ(jj.count(std::string("f.") + hook + " went on"), 0) << "the faulting call ended";
      // The faulting component's own later hooks, and everyone else's, still ran.
      for (const char* later : hooks) {
        const int want = std::string(later) == "Update" || std::string(later) == "LateUpdate" ? 3 : 1;
        EXPECT_EQ(jj.count(std::string("f.") + later), want) << later;
        EXPECT_EQ(jj.count(std::string("s.") + later), want) << later;
      }
      EXPECT_EQ(jj.count("o.Update"), 3);
      // A fault does not switch the component off: a per-frame hook faults again in each of the 3
      // frames and logs 3 lines, any other hook runs once and logs one.
      const size_t perFrame = std::string(hook) == "Update" || std::string(hook) == "LateUpdate" ? 3 : 1;
      ASSERT_EQ(lines.lines.size(), perFrame) << "one line per faulting call";
      EXPECT_NE(lines.lines[0].find("Faulty on /World/Holder"), std::string::npos) << lines.lines[0];
      EXPECT_NE(lines.lines[0].find(c.what), std::string::npos) << lines.lines[0];
    }
}

TEST_F(CoreFaults, GuardReportsAndReturnsFalseOnlyForContentFaults) {
  e.frame(kFrame60);
  EXPECT_TRUE(e.guard(f, [] {}));
  f.fault = Fault::Child;
  EXPECT_FALSE(e.guard(f, [&] { f.trip(); }));
  expectOneLine(kContentFaults[3]);
  EXPECT_THROW(e.guard(f, [] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST_F(CoreFaults, OtherExceptionsAreNotSwallowed) {
  f.fault = Fault::Other;
  e.frame(kFrame60);

  f.failIn = "Update";
  EXPECT_THROW(e.frame(kFrame60), std::runtime_error);
  f.failIn = "OnDisable";
  // OnDisable runs inside SetActive here, with no frame around it, so the exception reaches the
  // caller of SetActive directly.
  EXPECT_THROW(holder.SetActive(false), std::runtime_error);
  f.failIn = "";
  // Needed for what follows: startSequence does nothing on an inactive object.
  holder.SetActive(true);

  // From a sequence: out of the frame, and the sequence is gone.
  f.startSequence(f.Steps(1));
  // Step 0 already ran inside startSequence, so step 1 throws in this frame.
  EXPECT_THROW(e.frame(kFrame60), std::runtime_error);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  EXPECT_NO_THROW(runFrames(e, 3));
  EXPECT_EQ(j.count("step 2"), 0);
  // From a first step: out of startSequence.
  EXPECT_THROW(f.startSequence(f.Steps(0)), std::runtime_error);
  EXPECT_EQ(e.scheduler().alive(), 0u);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  // Exceptions that pass through are neither logged nor counted as faults.
  EXPECT_EQ(e.faultCount(), 0);
}

TEST_F(CoreFaults, FaultAfterASequenceSwitchedItsObjectOffIsStillReported) {
  for (Fault kind : {Fault::Index, Fault::Other}) {
    Engine eng;
    LogCapture lines;
    auto& w = eng.createObject("World");
    auto& h = eng.createObject("Holder", &w);
    auto& ff = h.addComponent<Faulty>();
    ff.j = &j;
    ff.fault = kind;
    eng.frame(kFrame60);
    // Runs only up to the first wait; switching off and tripping both fall in the next frame.
    ff.startSequence(ff.OffThenTrip());
    if (kind == Fault::Other) {
      EXPECT_THROW(eng.frame(kFrame60), std::runtime_error) << "not swallowed because the sequence was ending";
      EXPECT_TRUE(lines.lines.empty());
    } else {
      eng.frame(kFrame60);
      ASSERT_EQ(lines.lines.size(), 1u);
      EXPECT_NE(lines.lines[0].find("Faulty on /World/Holder: index 5"), std::string::npos) << lines.lines[0];
    }
    EXPECT_EQ(eng.scheduler().alive(), 0u);
  }
}
