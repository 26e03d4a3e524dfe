// The content directory as the game uses it: build list, assets, scenes loaded
// by name or index through the engine; and when loaded objects wake.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "content_test_support.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace bg::contenttest {
namespace {

TEST(InstallContent, BuildListAssetsAndScenes) {
  registerTestTypes();
  // The log is static and outlives a test, so lines of an earlier test would otherwise spoil the
  // exact comparison below.
  CtProbe::log.clear();
  Engine e;
  installContent(e, fixtureDir());
  ASSERT_EQ(e.buildList().size(), 3u);
  EXPECT_EQ(e.buildList()[0].name, "Loader");
  EXPECT_EQ(e.buildList()[1].file, "scenes/menu.json");

  const AssetLibrary& lib = AssetLibrary::instance();
  ASSERT_TRUE(lib.get<Material>("CtBlue").live());
  EXPECT_EQ(lib.get<Material>("CtBlue")->color, (Color{0, 0, 1, 1}));
  EXPECT_FLOAT_EQ(lib.get<AudioClip>("CtLetsGo")->duration, 1.5f);
  EXPECT_EQ(lib.get<Sprite>("CtStar")->color, (Color{1, 1, 0, 0.5f}));

  // Loading by index takes effect at once, as the scene name shows, but the probe wakes in the
  // following frame.
  e.loadSceneNow(0);
  EXPECT_EQ(e.activeSceneName(), "Loader");
  e.frame(0.01);
  EXPECT_EQ(CtProbe::log, (std::vector<std::string>{"awake /Loader target=/Loader/Logo", "enable /Loader"}));

  // A load by name is accepted here and has been carried out once the next frame is over: the old
  // scene's objects are gone and the new name is active.
  EXPECT_TRUE(e.LoadScene("Menu"));
  e.frame(0.01);
  EXPECT_FALSE(e.findByPath("/Loader").live());
  EXPECT_EQ(e.activeSceneName(), "Menu");
  // The scene's asset names resolve against the library that installContent filled, which ties the
  // two halves of the install together.
  EXPECT_EQ(componentAt<CtKinds>(e, "/Menu").mat.name(), "CtBlue");
  EXPECT_EQ(componentAt<CtKinds>(e, "/Menu").clips[0].name(), "CtLetsGo");
}

TEST(InstallContent, SceneNamesResolveOnlyThroughTheBuildList) {
  registerTestTypes();
  Engine e;
  installContent(e, fixtureDir());
  // Starting from Menu gives the refused loads something to disturb: the frame below would carry
  // out a pending load, and Menu must still be there after it.
  e.loadSceneNow(1);
  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so the old one is put back before the test
  // ends.
  LogSink old = setLogSink([&](std::string_view text, LogKind) { lines.emplace_back(text); });
  EXPECT_FALSE(e.LoadScene("scenes/loader.json"));  // a file path is no scene name
  EXPECT_FALSE(e.LoadScene("Nope"));
  setLogSink(old);
  e.frame(0.01);
  EXPECT_EQ(e.activeSceneName(), "Menu");
  EXPECT_TRUE(e.findByPath("/Menu").live());
  // Two refused loads give two lines, and the count is asserted first because lines[1] is read
  // next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("\"Nope\" is not in the build list"), std::string::npos) << lines[1];
}

// files maps paths below a fresh content directory to their text; file, where and reason are what
// the LoadError must carry, with an empty where for a fault of the whole file.
struct BadInstall {
  const char* label;
  std::map<std::string, std::string> files;
  const char* file;
  const char* where;
  const char* reason;
};

// Some rows rely on their layout. Writing "a.json/inside" turns a.json into a directory. In the
// bad colour row a good material precedes the broken one, so adding assets one by one would leave
// CtNeverAdded behind. 1e400 is beyond a double, and it is refused even under the key "n", which
// holds no scene.
const BadInstall kBadInstalls[] = {
    {"no build list", {}, "build.json", "", "cannot open"},
    {"scene path climbing out",
     {{"build.json", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "../b.json"}]})"},
      {"a.json", "{}"}},
     "build.json", "/scenes/1/file", "must not climb out"},
    {"absolute scene path", {{"build.json", R"({"scenes": [{"name": "A", "file": "/etc/hostname"}]})"}},
     "build.json", "/scenes/0/file", "must be relative"},
    {"two scenes of one name",
     {{"build.json", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})"},
      {"a.json", "{}"}, {"b.json", "{}"}},
     "build.json", "/scenes/1/name", "a second scene named \"A\""},
    {"missing scene file",
     {{"build.json", R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B", "file": "scenes/b.json"}]})"},
      {"a.json", "{}"}},
     "build.json", "/scenes/1/file", "no scene file \"scenes/b.json\" in the content directory"},
    {"scene file that is a directory",
     {{"build.json", R"({"scenes": [{"name": "A", "file": "a.json"}]})"}, {"a.json/inside", "{}"}},
     "build.json", "/scenes/0/file", "\"a.json\" is not a regular file"},
    {"bad colour",
     {{"build.json", R"({"scenes": []})"},
      {"assets.json",
       R"({"materials": [{"name": "CtNeverAdded", "color": [1, 1, 1]}, {"name": "X", "color": [1, "r", 0]}]})"}},
     "assets.json", "/materials/1/color/1", "expected a number"},
    {"number too large in the asset list",
     {{"build.json", R"({"scenes": []})"}, {"assets.json", R"({"clips": [{"name": "CtNeverAdded", "duration": 1e400}]})"}},
     "assets.json", "/clips/0/duration", "number 1e400 is out of range"},
    {"number too large in the build list", {{"build.json", R"({"scenes": [], "n": [1e400]})"}}, "build.json",
     "/n/0", "number 1e400 is out of range"},
    {"repeated key in the asset list",
     {{"build.json", R"({"scenes": []})"}, {"assets.json", R"({"clips": [], "clips": []})"}}, "assets.json",
     "/clips", "appears twice"},
    {"unknown asset section", {{"build.json", R"({"scenes": []})"}, {"assets.json", R"({"textures": []})"}},
     "assets.json", "/textures", "unknown key \"textures\""},
};

class InstallErrors : public ::testing::TestWithParam<BadInstall> {};

// An install is all or nothing: in the rows where build.json is good and assets.json is at fault,
// the build list must still be empty.
TEST_P(InstallErrors, LeaveTheEngineAndLibraryAlone) {
  const BadInstall& c = GetParam();
  TempContent content;
  for (const auto& [name, text] : c.files) content.write(name, text);
  Engine e;
  try {
    installContent(e, content.dir());
    FAIL() << "installed";
  } catch (const LoadError& err) {
    EXPECT_EQ(err.file(), c.file) << err.what();
    EXPECT_EQ(err.where(), c.where) << err.what();
    EXPECT_NE(err.reason().find(c.reason), std::string::npos) << err.what();
  }
  EXPECT_TRUE(e.buildList().empty());
  // The library is shared by the whole process, so this name must stay one that no test adds
  // successfully.
  EXPECT_FALSE(AssetLibrary::instance().get<Material>("CtNeverAdded").live());
}

INSTANTIATE_TEST_SUITE_P(Table, InstallErrors, ::testing::ValuesIn(kBadInstalls), [](const auto& info) {
  std::string name = info.param.label;
  // GoogleTest allows only letters, digits and underscores in these names, so "no build list"
  // becomes "no_build_list". Labels must still differ after this replacement.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Object B is valid and comes before the bad reference in C, so a load that kept what it had built
// would leave B behind.
TEST(InstallContent, ASceneThatFailsLeavesNoObjects) {
  registerTestTypes();
  TempContent content;
  content.write("build.json",
                R"({"scenes": [{"name": "Good", "file": "good.json"}, {"name": "Bad", "file": "bad.json"}]})");
  content.write("good.json", R"({"objects": [{"name": "G"}]})");
  content.write("bad.json", R"({"objects": [{"name": "B"},
    {"name": "C", "components": [{"type": "CtKinds", "obj": "/Nope"}]}]})");
  Engine e;
  // The install accepts bad.json, since the reference to "/Nope" is only resolved when that scene
  // is loaded.
  installContent(e, content.dir());
  e.loadSceneNow(0);
  // This call merely asks for the scene; the LoadError comes out of the next frame, so callers
  // must expect it there. Afterwards neither G of the old scene nor B of the new one remains.
  e.LoadScene("Bad");
  EXPECT_THROW(e.frame(0.01), LoadError);
  EXPECT_TRUE(e.roots().empty());
}

TEST(Waking, NothingWakesDuringTheLoadAndInactiveObjectsSleep) {
  registerTestTypes();
  CtProbe::log.clear();
  TempContent content;
  // On points forward to Later, Off is inactive with a child that is itself active, and Later is
  // active with a disabled component, which covers the cases that decide who wakes.
  const auto file = content.write("scene.json", R"({"objects": [
    {"name": "On", "components": [{"type": "CtProbe", "target": "/Later"}]},
    {"name": "Off", "active": false, "components": [{"type": "CtProbe"}],
     "children": [{"name": "Kid", "components": [{"type": "CtProbe"}]}]},
    {"name": "Later", "components": [{"type": "CtProbe", "enabled": false}]}
  ]})");
  Engine e;
  loadSceneFile(e, file, content.dir());
  EXPECT_TRUE(CtProbe::log.empty());
  e.frame(0.01);
  // The forward reference is set by the time anything wakes; a disabled
  // component wakes but is not enabled.
  EXPECT_EQ(CtProbe::log, (std::vector<std::string>{"awake /On target=/Later", "enable /On", "awake /Later"}));
  // A second frame must wake nothing again, and the sleeping branch under Off must not wake by
  // itself.
  CtProbe::log.clear();
  e.frame(0.01);
  EXPECT_TRUE(CtProbe::log.empty());
  // Activation wakes the branch within the call, without a frame. The parent is awake and enabled
  // before its child, and Kid, never inactive itself, was held back only by its parent.
  e.findByPath("/Off")->SetActive(true);
  EXPECT_EQ(CtProbe::log, (std::vector<std::string>{"awake /Off", "enable /Off", "awake /Off/Kid", "enable /Off/Kid"}));
}

TEST(Waking, LoadingWritesNoTraceLines) {
  registerTestTypes();
  Engine e;
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  Trace trace(out, e.time());
  // The tracer is attached before the load so that anything the load traced would land in the
  // temporary file.
  e.setTracer(&trace);
  // Inactive instances and an "active" override among them.
  loadSceneFile(e, fixtureDir() / "scenes/stops.json", fixtureDir());
  // Flushing first brings out lines the trace may still hold; a position of 0 in the new file then
  // means nothing was written.
  trace.flush();
  EXPECT_EQ(std::ftell(out), 0);
  // The engine keeps a pointer to the local trace, which is destroyed before the engine, so it is
  // detached here.
  e.setTracer(nullptr);
  std::fclose(out);
}

}  // namespace
}  // namespace bg::contenttest
