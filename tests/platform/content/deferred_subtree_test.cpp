// Subtrees that a deferUnselected list leaves to be built when reached: built
// late, they take the places, handles and order they would have had if made
// with the scene, and a fault in them still fails the load where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content_test_support.h"
#include "platform/content/loader.h"

namespace bg::contenttest {
namespace {

std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

// Logs every lifecycle hook and Update with its object's path.
class DtTick : public Component {
  BG_COMPONENT(DtTick)
 public:
  Ref<GameObject> target;
  void Awake() override {
    hookLog().push_back("awake " + gameObject().path() + (target.live() ? " -> " + target->path() : ""));
  }
  void OnEnable() override { hookLog().push_back("enable " + gameObject().path()); }
  void Start() override { hookLog().push_back("start " + gameObject().path()); }
  void Update() override { hookLog().push_back("update " + gameObject().path()); }
  void Hop() {}
  static void Reflect(TypeBuilder<DtTick>& t) { t.field("target", &DtTick::target).command("Hop", &DtTick::Hop); }
};

// Only in one level, so a search by its type has one answer.
class DtRare : public Component {
  BG_COMPONENT(DtRare)
 public:
  static void Reflect(TypeBuilder<DtRare>&) {}
};

// The level list: DtLevels defers the levels not picked, DtLevelsEager
// (the same list, not declared so) makes them all, as loading did before.
class DtLevels : public Component {
  BG_COMPONENT(DtLevels)
 public:
  List<Ref<GameObject>> Levels;
  Ref<DtTick> far;  // a reference into a level
  inline static int32_t Pick = 0;
  static void Reflect(TypeBuilder<DtLevels>& t) {
    t.field("Levels", &DtLevels::Levels).indexedBy("DtLevels.Pick").deferUnselected();
    t.field("far", &DtLevels::far).staticField("Pick", &DtLevels::Pick);
  }
};
class DtLevelsEager : public Component {
  BG_COMPONENT(DtLevelsEager)
 public:
  List<Ref<GameObject>> Levels;
  Ref<DtTick> far;
  static void Reflect(TypeBuilder<DtLevelsEager>& t) {
    t.field("Levels", &DtLevelsEager::Levels).indexedBy("DtLevels.Pick");
    t.field("far", &DtLevelsEager::far);
  }
};

void registerTypes() {
  registerTestTypes();
  Registry::instance().add<DtTick>();
  Registry::instance().add<DtRare>();
  Registry::instance().add<DtLevels>();
  Registry::instance().add<DtLevelsEager>();
}

// A ticking object before the levels that reaches into level 1 when it wakes,
// two levels with ticking children (level 1 also holding DtRare, a call into
// it and a reference out of it), and a ticking object after them.
std::string scene(const std::string& listType, const std::string& level1Extra = "",
                  const std::string& earlyTarget = "/Levels/L1/Stop") {
  return R"({"objects": [
    {"name": "Early", "components": [{"type": "DtTick", "target": ")" + earlyTarget + R"("}]},
    {"name": "Levels", "components": [{"type": ")" + listType + R"(", "Levels": ["/Levels/L0", "/Levels/L1"],
                                        "far": "/Levels/L1/Stop/Deep"}],
     "children": [
      {"name": "L0", "active": false, "children": [
        {"name": "A", "components": [{"type": "DtTick"}]},
        {"name": "B", "components": [{"type": "DtTick", "target": "/Late"}]}]},
      {"name": "L1", "active": false, "children": [
        {"name": "Stop", "components": [{"type": "DtTick", "target": "/Early"}, {"type": "CtKinds",
           "call": {"target": "/Levels/L1/Stop/Deep", "function": "Hop"}, "t": "/Levels/L0/A"}],
         "children": [{"name": "Deep", "components": [{"type": "DtTick"}, {"type": "DtRare"}]}]},
        {"name": "Other", "components": [{"type": "DtTick"})" + level1Extra + R"(]}]}]},
    {"name": "Late", "components": [{"type": "DtTick"}]}]})";
}

class DeferredLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTypes();
    hookLog().clear();
    DtLevels::Pick = 0;
  }
  void TearDown() override { DtLevels::Pick = 0; }

  // Loads the scene with `listType` into `e`, runs a frame, switches level 1
  // on, runs two more, and returns everything the hooks logged.
  std::vector<std::string> play(Engine& e, const std::string& listType, const std::string& earlyTarget) {
    hookLog().clear();
    loadSceneFile(e, content_.write("scene_" + listType + ".json", scene(listType, "", earlyTarget)), content_.dir());
    e.frame(1.0 / 60);
    e.findByPath("/Levels/L1")->SetActive(true);
    e.frame(1.0 / 60);
    e.frame(1.0 / 60);
    return hookLog();
  }

  TempContent content_;
};

// Level 1 built by its switch-on in a later frame, or reached from Early's
// Awake while the rest of the scene is still waking (its objects then wake in
// their own places, not at the end).
TEST_F(DeferredLevels, ALevelBuiltLateRunsAsIfMadeWithTheScene) {
  for (const std::string early : {"/Late", "/Levels/L1/Stop"}) {
    SCOPED_TRACE(early);
    std::vector<std::string> eager, deferred;
    {
      Engine e;
      eager = play(e, "DtLevelsEager", early);
    }
    {
      Engine e;
      deferred = play(e, "DtLevels", early);
      EXPECT_EQ(e.findComponentByType("DtRare")->gameObject().path(), "/Levels/L1/Stop/Deep");
    }
    EXPECT_EQ(deferred, eager);
    ASSERT_FALSE(eager.empty());
    EXPECT_EQ(eager.front(), "awake /Early -> " + early);
    EXPECT_NE(std::find(eager.begin(), eager.end(), "update /Levels/L1/Stop/Deep"), eager.end());
  }
}

TEST_F(DeferredLevels, OnlyThePickedLevelIsMadeUntilOneIsReached) {
  Engine e;
  DtLevels::Pick = 1;
  loadSceneFile(e, content_.write("scene.json", scene("DtLevels")), content_.dir());
  // Found without building anything: the level list's own objects are made.
  GameObject& l0 = *e.findByPath("/Levels/L0");
  EXPECT_TRUE(l0.childrenDeferred());
  EXPECT_FALSE(e.findByPath("/Levels/L1")->childrenDeferred());
  // A path through level 0 builds it.
  EXPECT_TRUE(e.findByPath("/Levels/L0/B").live());
  EXPECT_FALSE(l0.childrenDeferred());
  EXPECT_EQ(l0.childCount(), 2);
}

TEST_F(DeferredLevels, SearchesAndReferencesReachIntoAnUnbuiltLevel) {
  Engine e;
  loadSceneFile(e, content_.write("scene.json", scene("DtLevels")), content_.dir());
  GameObject& l1 = *e.findByPath("/Levels/L1");
  ASSERT_TRUE(l1.childrenDeferred());

  // A search by type builds the level holding the first of its kind.
  Component* rare = e.findComponentByType("DtRare");
  ASSERT_NE(rare, nullptr);
  EXPECT_EQ(rare->gameObject().path(), "/Levels/L1/Stop/Deep");
  EXPECT_FALSE(l1.childrenDeferred());

  // A search for a type no level holds builds nothing.
  Engine e2;
  loadSceneFile(e2, content_.write("scene2.json", scene("DtLevels")), content_.dir());
  EXPECT_EQ(e2.findComponentByType("CtProbe"), nullptr);
  EXPECT_TRUE(e2.findByPath("/Levels/L1")->childrenDeferred());

  // A reference into the unbuilt level is live, and using it builds the level;
  // the references inside it were resolved when the scene loaded.
  const DtLevels& list = *e2.findByPath("/Levels")->GetComponent<DtLevels>();
  ASSERT_TRUE(list.far.live());
  EXPECT_FALSE(e2.findByPath("/Levels/L1")->childrenDeferred());
  EXPECT_EQ(list.far->gameObject().path(), "/Levels/L1/Stop/Deep");
  const CtKinds& kinds = componentAt<CtKinds>(e2, "/Levels/L1/Stop");
  EXPECT_EQ(kinds.call.target.get(), list.far.get());
  EXPECT_EQ(kinds.call.function, "Hop");
  EXPECT_EQ(kinds.t->path(), "/Levels/L0/A");
}

TEST_F(DeferredLevels, AReferenceIntoALevelGoneUnbuiltIsDead) {
  Ref<DtTick> far;
  {
    Engine e;
    loadSceneFile(e, content_.write("scene.json", scene("DtLevels")), content_.dir());
    far = e.findByPath("/Levels")->GetComponent<DtLevels>()->far;
    e.destroyImmediately(*e.findByPath("/Levels"));
    EXPECT_FALSE(far.live());
  }
  EXPECT_FALSE(far.live());
}

// A fault inside a level that is not played fails the load as it did when
// every level was made: same file, same place, same reason.
TEST_F(DeferredLevels, AFaultInAnUnpickedLevelFailsTheLoadWhereItIs) {
  const struct {
    const char* label;
    std::string extra;  // more components on /Levels/L1/Other
  } cases[] = {
      {"bad value", R"(, {"type": "CtKinds", "i": "seven"})"},
      {"missing object", R"(, {"type": "CtKinds", "obj": "/Levels/L1/Nowhere"})"},
      {"wrong component", R"(, {"type": "CtKinds", "peer": "/Levels/L1/Stop/Deep"})"},
      {"unknown command", R"(, {"type": "CtKinds", "call": {"target": "/Levels/L1/Stop/Deep", "function": "Fly"}})"},
      {"indexed list too short", R"(, {"type": "DtLevelsEager", "Levels": []})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string eagerWhat, deferredWhat;
    for (const std::string type : {"DtLevelsEager", "DtLevels"}) {
      Engine e;
      try {
        loadSceneFile(e, content_.write("scene.json", scene(type, c.extra)), content_.dir());
        ADD_FAILURE() << type << " loaded";
      } catch (const LoadError& err) {
        (type == "DtLevels" ? deferredWhat : eagerWhat) = err.what();
        EXPECT_EQ(err.where().rfind("/objects/1/children/1/children/1/components/1", 0), 0u) << err.what();
      }
      EXPECT_TRUE(e.roots().empty());  // nothing of the failed file stays
    }
    EXPECT_EQ(deferredWhat, eagerWhat);
  }
}

}  // namespace
}  // namespace bg::contenttest
