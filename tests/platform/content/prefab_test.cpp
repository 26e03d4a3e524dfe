// Prefab instances: nested prefabs, overrides at every depth, "./" paths
// relative to the instance they are written in, extra children.
#include <gtest/gtest.h>

#include "content_test_support.h"

namespace bg::contenttest {
namespace {

class Prefabs : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    loadSceneFile(e, fixtureDir() / "scenes/stops.json", fixtureDir());
  }
  CtKinds& at(const std::string& path) { return componentAt<CtKinds>(e, path); }
  GameObject& object(const std::string& path) { return *e.findByPath(path).get(); }
  Engine e;
};

TEST_F(Prefabs, EachInstanceGetsItsOwnTree) {
  for (const char* row : {"/Row1", "/Row2"}) {
    const std::string r = row;
    for (const char* path : {"/First", "/First/Sign", "/First/Lamp", "/Second", "/Second/Sign", "/Second/Lamp"})
      EXPECT_TRUE(e.findByPath(r + path).live()) << r + path;
    // The prefab's own relative references point into this instance.
    EXPECT_EQ(at(r).objs[0]->path(), r + "/First");
    EXPECT_EQ(at(r).objs[1]->path(), r + "/Second/Sign");
    EXPECT_EQ(at(r + "/First").peer.tryGet(), &at(r + "/First/Sign"));
    EXPECT_EQ(at(r + "/First").t->path(), r + "/First");   // "." is the stop instance's root
    EXPECT_EQ(at(r + "/Second/Sign").obj->path(), r + "/Second");
  }
  EXPECT_EQ(object("/Row1/Second").localPosition().z, 20);
  EXPECT_EQ(object("/Row1/First").localPosition().z, 10);
}

TEST_F(Prefabs, OverridesApplyAtEveryDepth) {
  // Written in the row prefab, on its nested stop instance.
  EXPECT_EQ(at("/Row2/Second/Sign").s, "second sign");
  EXPECT_EQ(at("/Row2/First/Sign").s, "sign");
  EXPECT_FALSE(object("/Row1/Second/Lamp").activeSelf());
  EXPECT_TRUE(object("/Row1/First/Lamp").activeSelf());
  // "./Second/Lamp" in the row prefab is relative to the row instance.
  EXPECT_EQ(at("/Row1/Second").obj->path(), "/Row1/Second/Lamp");
  // Written in the scene, two prefabs deep.
  EXPECT_EQ(at("/Row1/Second/Sign").i, 7);
  EXPECT_EQ(at("/Row2/Second/Sign").i, 0);
  EXPECT_EQ(at("/Row1/First").obj->path(), "/Target");  // replaces the prefab's value
  EXPECT_EQ(object("/Row1/First").tag(), "Special");
  EXPECT_EQ(object("/Row1/Second").tag(), "BusStop");
}

TEST_F(Prefabs, InstanceKeysAndExtraChildren) {
  EXPECT_FALSE(object("/Row2").activeSelf());
  EXPECT_TRUE(object("/Row1").activeSelf());
  // An extra child is written in the scene, so "./" is the scene root.
  EXPECT_EQ(at("/Row1/Extra").obj->path(), "/Row1/First");
  ASSERT_EQ(object("/Row1").childCount(), 3);
  EXPECT_EQ(object("/Row1").GetChild(2)->name(), "Extra");
  e.processNewObjects();
  EXPECT_FALSE(object("/Row2/First").activeInHierarchy());
  EXPECT_TRUE(object("/Row1/First").activeInHierarchy());
}

}  // namespace
}  // namespace bg::contenttest

namespace bg::contenttest {
namespace {

// A prefab whose root is itself an instance of another prefab.
TEST_F(Prefabs, APrefabMadeOfAnInstance) {
  EXPECT_EQ(at("/Big").s, "big");
  EXPECT_EQ(at("/Big").obj->path(), "/Big/Lamp");      // "./" of the outer prefab is its instance
  EXPECT_EQ(at("/Big/Sign").s, "big sign");            // the scene's override comes last
  EXPECT_EQ(object("/Big").localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(object("/Big").tag(), "BusStop");
}

}  // namespace
}  // namespace bg::contenttest
