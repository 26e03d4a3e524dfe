/*
 * Runs components inside a real engine and checks what they observe. Lifecycle callbacks and
 * sequence steps append strings to one shared vector, which is cleared before a run and then
 * compared as a whole, so a changed order fails as surely as a missing call. The registry test
 * goes the other way round: it creates a component from its type information and calls a method on
 * it by name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/sequence.h"

using namespace bg;

namespace {
std::vector<std::string> events;
struct Probe : Component {
  void Awake() override { events.push_back("awake"); }
  void OnEnable() override { events.push_back("enable"); }
  void Start() override { events.push_back("start"); }
  void Update() override { events.push_back("update"); }
  void OnDisable() override { events.push_back("disable"); }
  void OnDestroy() override { events.push_back("destroy"); }
  Sequence Run() {
    events.push_back("s0");
    co_await Wait(0.5);
    events.push_back("s1");
    co_await NextFrame();
    events.push_back("s2");
  }
};
}  // namespace

TEST(Smoke, LifecycleAndSequence) {
  events.clear();
  Engine e;
  auto& o = e.createObject("A");
  auto& p = o.addComponent<Probe>();
  e.frame(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"awake", "enable", "start", "update"}));
  events.clear();
  p.startSequence(p.Run());
  // The 0.5 second wait ends in the fifth 0.1 second frame, and NextFrame in the sixth. A resumed
  // sequence runs after that frame's Update, so s1 follows the fifth update and s2 the sixth.
  for (int i = 0; i < 6; ++i) e.frame(0.1);
  std::vector<std::string> want{"s0", "update", "update", "update", "update", "update", "s1", "update", "s2"};
  EXPECT_EQ(events, want);
  o.SetActive(false);
  e.Destroy(o);
  e.frame(0.1);
}

#include "platform/content/registry.h"
namespace {
struct Clip : Asset {
  static constexpr std::string_view Kind = "AudioClip";
  std::string_view kind() const override { return Kind; }
};
struct Sample : Component {
  BG_COMPONENT(Sample)
 public:
  int32_t a = 0;
  List<Ref<GameObject>> objs;
  List<TransformRef> ts;
  Ref<Sample> other;
  List<AssetRef<Clip>> clips;
  inline static Ref<Sample> Instance;
  std::string last;
  void Say(std::string w) { last = w; }
  static void Reflect(TypeBuilder<Sample>& t) {
    t.field("a", &Sample::a).field("objs", &Sample::objs).field("ts", &Sample::ts).field("other", &Sample::other)
        .field("clips", &Sample::clips).staticField("Instance", &Sample::Instance).command("Say", &Sample::Say);
  }
};
}  // namespace
TEST(Smoke, Registry) {
  Registry::instance().add<Sample>();
  const TypeInfo* t = Registry::instance().find("Sample");
  ASSERT_TRUE(t);
  Engine e;
  auto& o = e.createObject("X");
  Component& c = t->create(o);
  EXPECT_EQ(t->field("other")->refType, "Sample");
  // The asset's Kind string is reported here, not the C++ name Clip, and the list around the
  // reference is looked through.
  EXPECT_EQ(t->field("clips")->refType, "AudioClip");
  EXPECT_TRUE(t->field("objs")->isArray);
  Call call{refOf(c), "Say", "hi"};
  invokeCall(call, c);
  EXPECT_EQ(static_cast<Sample&>(c).last, "hi");
}
