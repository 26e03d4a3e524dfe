// Destruction at the end of the frame, scene loads, and handle liveness across both.
#include <gtest/gtest.h>

#include <set>

#include "core_fixture.h"

using namespace bg;
using namespace bg::coretest;

namespace {

// Follows objects through deferred destruction, immediate destruction and scene loads, with probes
// that write their hook calls to a journal. A typical test runs a frame so that components wake
// and start, asks for a destroy or a load, runs another frame and compares the hooks that ran.
// Handles taken beforehand are then checked for liveness, since plain references to destroyed
// objects must not be used any more. The scene tests use a build list of two scenes and a
// component with static members, which carry over from one scene to the next.
struct CoreDestroy : ::testing::Test {
  Engine e;
  Journal j;
  // The returned reference lets a test hang an action on a hook after the probe is attached.
  Probe& probe(GameObject& o, std::string id) { return o.addComponent<Probe>(j, std::move(id)); }
};

}  // namespace

TEST_F(CoreDestroy, IsDeferredToTheEndOfTheFrameThenDisablesThenDestroysChildrenToo) {
  auto& killer = e.createObject("Killer");
  auto& parent = e.createObject("P");
  auto& child = e.createObject("C", &parent);
  auto& k = probe(killer, "k");
  probe(parent, "p");
  probe(child, "c");
  e.frame(kFrame60);
  // Drops the Awake, OnEnable and Start lines of the first frame.
  j.take();
  const Ref<GameObject> pRef = parent.ref(), cRef = child.ref();
  const Ref<Probe> cProbe = child.GetComponent<Probe>();

  k.onUpdate = [&] {
    // One shot: the next frame must not ask again. Clearing it while it runs works because Probe
    // calls a copy.
    k.onUpdate = nullptr;
    e.Destroy(pRef);
    e.Destroy(pRef);  // twice is once
    EXPECT_TRUE(pRef.live()) << "still there until the end of the frame";
    EXPECT_TRUE(pRef->destroyPending());
  };
  e.frame(kFrame60);
  // p and c still get Update and LateUpdate in the frame that dooms them. Then the whole tree is
  // disabled, parent first, before the first OnDestroy.
  EXPECT_EQ(j.take(), (Lines{"k.Update", "p.Update", "c.Update", "k.LateUpdate", "p.LateUpdate", "c.LateUpdate",
                             "p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(pRef.live());
  EXPECT_FALSE(cRef.live());
  EXPECT_FALSE(cProbe.live());
  EXPECT_EQ(e.roots().size(), 1u);
  e.frame(kFrame60);
  EXPECT_EQ(j.take(), (Lines{"k.Update", "k.LateUpdate"}));
}

TEST_F(CoreDestroy, InactiveObjectGetsNoDisableAndOnlyAwokenComponentsGetOnDestroy) {
  auto& woke = e.createObject("Woke");
  auto& never = e.createObject("Never", nullptr, false);
  probe(woke, "w");
  probe(never, "n");
  e.frame(kFrame60);
  // Its OnDisable comes here and is dropped by the take below, which leaves OnDestroy alone for
  // the later check.
  woke.SetActive(false);
  j.take();
  e.Destroy(woke);
  e.Destroy(never);
  e.frame(kFrame60);
  // Never was created inactive, so its probe did not wake and gets no OnDestroy.
  EXPECT_EQ(j.take(), Lines{"w.OnDestroy"});
}

TEST_F(CoreDestroy, DestroyingADeadOrEmptyHandleDoesNothing) {
  auto& a = e.createObject("A");
  const Ref<GameObject> r = a.ref();
  e.Destroy(r);
  e.frame(kFrame60);
  e.Destroy(r);
  e.Destroy(Ref<GameObject>());
  e.frame(kFrame60);
  EXPECT_TRUE(e.roots().empty());
}

TEST_F(CoreDestroy, DestroyRequestedDuringTeardownRunsInTheSameFrame) {
  auto& a = e.createObject("A");
  auto& b = e.createObject("B");
  // b is asked for while a is being torn down at the end of the frame, and must not wait for the
  // next one.
  probe(a, "a").onDestroy = [&] { e.Destroy(b); };
  probe(b, "b");
  e.frame(kFrame60);
  const Ref<GameObject> bRef = b.ref();
  e.Destroy(a);
  e.frame(kFrame60);
  EXPECT_FALSE(bRef.live());
}

// --- handles

TEST(CoreHandles, DeadAfterDestroyAndSlotReuseNeverRevivesThem) {
  Engine e;
  std::vector<Ref<GameObject>> old;
  std::set<uint32_t> oldSlots;
  for (int i = 0; i < 20; ++i) {
    auto& o = e.createObject("old" + std::to_string(i));
    old.push_back(o.ref());
    oldSlots.insert(o.ref().handle().slot);
    // Only marks the object, so all 20 are alive together until the frame below and hold 20
    // different slots.
    e.Destroy(o);
  }
  e.frame(kFrame60);
  bool reused = false;
  for (int i = 0; i < 40; ++i) {
    const Ref<GameObject> fresh = e.createObject("new").ref();
    reused |= oldSlots.count(fresh.handle().slot) > 0;
    // A new object in an old slot must still get a different handle, so comparing slots alone
    // would not be enough.
    for (const auto& r : old) EXPECT_NE(r, fresh);
  }
  EXPECT_TRUE(reused) << "the test must exercise slot reuse";
  for (const auto& r : old) {
    EXPECT_FALSE(r.live());
    EXPECT_EQ(r.tryGet(), nullptr);
  }
}

TEST(CoreHandles, DereferencingDeadOrEmptyThrowsAContentErrorNamingTheType) {
  Engine e;
  Journal j;
  auto& o = e.createObject("A");
  const Ref<Probe> p = refOf(o.addComponent<Probe>(j, "a"));
  const Ref<Component> base = p;
  EXPECT_TRUE(base.live());
  EXPECT_TRUE(base.as<Probe>().live());
  e.Destroy(o);
  e.frame(kFrame60);
  // The first handle was live once, the second never was; both must fail in the same way.
  for (const Ref<Probe>& r : {p, Ref<Probe>()}) {
    try {
      (void)r->id;
      ADD_FAILURE() << "no throw";
    } catch (const ContentError& err) {
      EXPECT_NE(std::string(err.what()).find("Probe"), std::string::npos) << err.what();
    }
  }
  EXPECT_THROW((void)*Ref<GameObject>(), ContentError);
  EXPECT_FALSE(base.as<Probe>().live());
}

TEST(CoreHandles, AsGivesEmptyForTheWrongTypeAndGetComponentFindsDerived) {
  struct Base : Component {};
  struct Derived : Base {};
  struct Other : Component {};
  Engine e;
  auto& o = e.createObject("A");
  o.addComponent<Derived>();
  EXPECT_TRUE(o.GetComponent<Base>().live());
  EXPECT_TRUE(o.GetComponent<Derived>().live());
  EXPECT_FALSE(o.GetComponent<Other>().live());
  // The handle is typed as Component, but `as` goes by the object's real type, so it still finds
  // Derived.
  const Ref<Component> any = o.GetComponent<Base>();
  EXPECT_FALSE(any.as<Other>().live());
  EXPECT_TRUE(any.as<Derived>().live());
}

// --- scene loads

namespace {

// The "game's" static: the first live instance records itself in Start.
struct Boss : Component {
  BG_COMPONENT(Boss)
 public:
  inline static Ref<Boss> Instance;
  inline static int steps = 0;  // statics other than handles survive too
  int scene = -1;
  void Start() override {
    // A handle to the boss of an unloaded scene is dead, so the next boss takes over without
    // anyone resetting it.
    if (!Instance.live()) Instance = refOf(*this);
    startSequence(Tick());
  }
  Sequence Tick() {
    for (;;) {
      co_await Wait(0.1);
      ++steps;
    }
  }
};

struct CoreScenes : ::testing::Test {
  Engine e;
  Journal j;
  void SetUp() override {
    // The statics carry over between tests in one process as well.
    Boss::Instance.reset();
    Boss::steps = 0;
    auto build = [this](int index) {
      // `index` is captured by value, since the builder runs after the call to `build` has
      // returned.
      return [this, index](Engine& eng) {
        auto& root = eng.createObject("Root" + std::to_string(index));
        auto& boss = eng.createObject("Boss", &root);
        boss.addComponent<Boss>().scene = index;
        root.addComponent<Probe>(j, "r" + std::to_string(index));
      };
    };
    e.setBuildList({{"Loader", "", build(0)}, {"Menu", "", build(1)}});
  }
};

}  // namespace

TEST_F(CoreScenes, LoadTakesEffectAtTheStartOfTheNextFrame) {
  e.loadSceneNow(0);
  e.frame(kFrame60);
  EXPECT_TRUE(e.LoadScene("Menu"));
  EXPECT_TRUE(e.sceneLoadPending());
  EXPECT_EQ(e.activeSceneName(), "Loader");
  EXPECT_TRUE(e.findByPath("/Root0").live());
  j.take();
  e.frame(kFrame60);
  EXPECT_EQ(e.activeSceneName(), "Menu");
  EXPECT_EQ(e.activeSceneIndex(), 1);
  EXPECT_FALSE(e.findByPath("/Root0").live());
  // The teardown of the old scene and the first full round of the new one happen in the same
  // frame, in that order.
  EXPECT_EQ(j.take(), (Lines{"r0.OnDisable", "r0.OnDestroy", "r1.Awake", "r1.OnEnable", "r1.Start", "r1.Update",
                             "r1.LateUpdate"}));
}

TEST_F(CoreScenes, OldObjectsGoWithTheirSequencesAndStaticHandleWaitsForTheNextInstance) {
  e.loadSceneNow(0);
  runFrames(e, 31);  // started in the first frame, then ticks every 6 frames
  // Wait(0.1) lasts 6 frames of 1/60 s, so a sequence started in frame 1 ticks in frames 7, 13,
  // 19, 25 and 31: five times.
  EXPECT_EQ(Boss::steps, 5);
  const Ref<Boss> first = Boss::Instance;
  ASSERT_TRUE(first.live());
  EXPECT_EQ(first->scene, 0);
  EXPECT_EQ(e.scheduler().alive(), 1u);

  e.loadSceneNow(1);
  EXPECT_FALSE(first.live());
  EXPECT_FALSE(Boss::Instance.live()) << "the static outlives its component but refers to nothing";
  // Equality compares the handles and not their liveness, so two dead ones can be equal.
  EXPECT_EQ(Boss::Instance, first) << "nobody cleared it";
  EXPECT_EQ(e.scheduler().alive(), 0u);
  EXPECT_EQ(Boss::steps, 5);

  e.frame(kFrame60);  // the new boss starts and takes the static over
  ASSERT_TRUE(Boss::Instance.live());
  EXPECT_EQ(Boss::Instance->scene, 1);
  // Six frames after its start the new sequence has ticked once, from 5 to 6; a surviving old one
  // would add more.
  runFrames(e, 6);
  EXPECT_EQ(Boss::steps, 6) << "only the new scene's sequence ticks";
}

TEST_F(CoreScenes, ReloadingTheSameSceneReplacesItsObjects) {
  e.loadSceneNow(1);
  e.frame(kFrame60);
  const Ref<GameObject> before = e.findByPath("/Root1/Boss");
  ASSERT_TRUE(e.LoadScene(1));
  e.frame(kFrame60);
  const Ref<GameObject> after = e.findByPath("/Root1/Boss");
  EXPECT_FALSE(before.live());
  EXPECT_TRUE(after.live());
  EXPECT_NE(before, after);
  EXPECT_EQ(e.roots().size(), 1u);
}

TEST_F(CoreScenes, UnknownNameOrIndexIsRefusedWithAWarningAndNothingChanges) {
  LogCapture log;
  e.loadSceneNow(0);
  EXPECT_FALSE(e.LoadScene("menu")) << "names match exactly";
  EXPECT_FALSE(e.LoadScene("../content/Menu.json"));
  EXPECT_FALSE(e.LoadScene(2));
  EXPECT_FALSE(e.LoadScene(-1));
  EXPECT_FALSE(e.sceneLoadPending());
  // One warning for each of the four refusals, and none from loading the first scene.
  EXPECT_EQ(log.lines.size(), 4u);
  e.frame(kFrame60);
  EXPECT_EQ(e.activeSceneName(), "Loader");
  // The immediate load throws where LoadScene returns false; the build list has only indices 0 and
  // 1.
  EXPECT_THROW(e.loadSceneNow(7), std::out_of_range);
}

TEST_F(CoreScenes, ObjectsMadeWhileTheOldSceneIsTornDownDoNotSurviveTheLoad) {
  e.loadSceneNow(0);
  e.frame(kFrame60);
  auto& root = *e.findByPath("/Root0");
  // Runs inside loadSceneNow(1), while the objects of the old scene are being destroyed.
  root.GetComponent<Probe>()->onDestroy = [&] { e.createObject("Straggler"); };
  e.loadSceneNow(1);
  EXPECT_FALSE(e.findByPath("/Straggler").live());
  EXPECT_EQ(e.roots().size(), 1u);
}

// The content loader takes a half-made object tree down at once. When that
// happens inside a frame pass, the objects after it in the pass still get
// their call.
TEST_F(CoreDestroy, ImmediateDestroyDuringAPassSkipsNobodyElse) {
  // a, b and c are made in this order, and b's hook removes a, which the pass has already visited.
  // If the removal shifted the rest of the pass, c would miss its call.
  for (const char* hook : {"Awake", "Start", "Update", "LateUpdate"}) {
    SCOPED_TRACE(hook);
    Engine eng;
    Journal jj;
    auto& a = eng.createObject("A");
    auto& b = eng.createObject("B");
    auto& c = eng.createObject("C");
    a.addComponent<Probe>(jj, "a");
    auto& pb = b.addComponent<Probe>(jj, "b");
    c.addComponent<Probe>(jj, "c");
    std::function<void()> kill = [&] { eng.destroyImmediately(a); };
    const std::string h = hook;
    (h == "Awake" ? pb.onAwake : h == "Start" ? pb.onStart : h == "Update" ? pb.onUpdate : pb.onLateUpdate) = [&] {
      // Emptied before it is called, so that Update in the second frame does not use `a` again, by
      // then a dangling reference.
      if (kill) std::exchange(kill, nullptr)();
    };
    eng.frame(kFrame60);
    EXPECT_EQ(jj.count("c." + h), 1);
    eng.frame(kFrame60);
    EXPECT_EQ(jj.count("c.Update"), 2);
    EXPECT_EQ(jj.count("b.Update"), 2);
    // In each round a has woken before b's hook runs, so it is due exactly one OnDestroy.
    EXPECT_EQ(jj.count("a.OnDestroy"), 1);
  }
}

TEST_F(CoreDestroy, ComponentsMadeAndUnmadeWithinOnePassNeverRun) {
  auto& maker = probe(e.createObject("Maker"), "m");
  auto& host = e.createObject("Host");
  e.frame(kFrame60);
  maker.onUpdate = [&] {
    maker.onUpdate = nullptr;
    probe(host, "kept");  // wakes now, starts next frame
    auto& doomed = e.createObject("Doomed");
    probe(doomed, "doomed");
    e.destroyImmediately(doomed);  // gone before it ever woke
  };
  e.frame(kFrame60);
  EXPECT_EQ(j.count("kept.Awake"), 1);
  EXPECT_EQ(j.count("kept.Update"), 0);
  e.frame(kFrame60);
  EXPECT_EQ(j.count("kept.Start"), 1);
  EXPECT_EQ(j.count("kept.Update"), 1);
  EXPECT_EQ(j.count("kept.LateUpdate"), 1);
  // rfind at position 0 gives npos unless the line starts with "doomed", so no hook of that probe
  // may have run.
  for (const auto& line : j.lines) EXPECT_EQ(line.rfind("doomed", 0), std::string::npos) << line;
  EXPECT_FALSE(e.findByPath("/Doomed").live());
}
