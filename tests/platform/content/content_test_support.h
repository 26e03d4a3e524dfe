/*
 * Gives the loading tests two reflected components, a scratch directory and a lookup by path. A
 * test registers the types, writes a scene into a TempContent, loads it into an engine and reads
 * the results from the components. CtKinds shows whether values and references arrived, CtProbe
 * which hooks ran and in what order. Their static members outlive an engine, so what one test
 * leaves there is visible to the next in the same process.
 */
#pragma once
// Component types and helpers shared by the content loading tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/content/loader.h"
#include "platform/content/registry.h"
#include "platform/core/engine.h"
#include "platform/ui/render.h"

namespace bg::contenttest {

// One field of every kind, single and as an array, two statics and commands.
class CtKinds : public Component {
  BG_COMPONENT(CtKinds)
 public:
  int32_t i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  Vec3 v{0, 0, 0};
  Color c;
  Ref<GameObject> obj;
  TransformRef t;
  Ref<CtKinds> peer;
  Ref<Component> any;
  AssetRef<Material> mat;
  Call call;
  List<int32_t> is;
  List<float> fs;
  List<std::string> ss;
  List<Vec3> vs;
  List<Color> cs;
  List<Ref<GameObject>> objs;
  List<TransformRef> ts;
  List<Ref<CtKinds>> peers;
  List<AssetRef<AudioClip>> clips;
  List<Call> calls;
  inline static int32_t Count = 0;
  inline static Ref<CtKinds> Instance;

  // Not registered as fields: the commands write them, so they show that a call arrived and with
  // which argument.
  std::string said;
  int jumped = 0;
  void Say(std::string w) { said = w; }
  void Jump(int n) { jumped = n; }

  // The strings are the keys that scene files use, so renaming one breaks the scenes that name it.
  static void Reflect(TypeBuilder<CtKinds>& t) {
    t.field("i", &CtKinds::i).field("f", &CtKinds::f).field("b", &CtKinds::b).field("s", &CtKinds::s);
    t.field("v", &CtKinds::v).field("c", &CtKinds::c).field("obj", &CtKinds::obj).field("t", &CtKinds::t);
    t.field("peer", &CtKinds::peer).field("any", &CtKinds::any).field("mat", &CtKinds::mat);
    t.field("call", &CtKinds::call).field("is", &CtKinds::is).field("fs", &CtKinds::fs).field("ss", &CtKinds::ss);
    t.field("vs", &CtKinds::vs).field("cs", &CtKinds::cs).field("objs", &CtKinds::objs).field("ts", &CtKinds::ts);
    t.field("peers", &CtKinds::peers).field("clips", &CtKinds::clips).field("calls", &CtKinds::calls);
    t.staticField("Count", &CtKinds::Count).staticField("Instance", &CtKinds::Instance);
    t.command("Say", &CtKinds::Say).command("Jump", &CtKinds::Jump);
  }
};

// Records its wake-up hooks, and whether its target was already set then.
class CtProbe : public Component {
  BG_COMPONENT(CtProbe)
 public:
  Ref<GameObject> target;
  // One log for all probes keeps the order across objects; no hook clears it, so a test has to
  // empty it first.
  inline static std::vector<std::string> log;
  void Awake() override {
    log.push_back("awake " + gameObject().path() + (target.live() ? " target=" + target->path() : ""));
  }
  void OnEnable() override { log.push_back("enable " + gameObject().path()); }
  void Ping() { log.push_back("ping " + gameObject().path()); }
  void enabledChanged() override { log.push_back("enabled changed " + gameObject().path()); }
  static void Reflect(TypeBuilder<CtProbe>& t) { t.field("target", &CtProbe::target).command("Ping", &CtProbe::Ping); }
};

inline void registerTestTypes() {
  Registry::instance().add<CtKinds>();
  Registry::instance().add<CtProbe>();
}

// The fixture content directory.
inline std::filesystem::path fixtureDir() { return std::filesystem::path(BUSGAME_TEST_DATA) / "content"; }

// A scratch content directory, removed at the end of the test.
class TempContent {
 public:
  // Needs a running test, since current_test_info is null outside one. The process id keeps
  // parallel runs apart, and slashes in parameterised names become underscores: suite All/Kinds
  // with test Loads/0 gives All_Kinds_Loads_0 and not nested directories. Two instances in one
  // test would share the directory, and the second would empty it.
  TempContent() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir_ = std::filesystem::temp_directory_path() / ("busgame_content_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() { std::filesystem::remove_all(dir_); }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path write(const std::string& rel, const std::string& text) const {
    const auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the path is returned.
    std::ofstream(p) << text;
    return p;
  }

 private:
  std::filesystem::path dir_;
};

// The first component of type T on the object at `path`, or fails the test.
template <class T>
T& componentAt(const Engine& e, const std::string& path) {
  // Looking up a path can build a deferred subtree on the way, so this call may change what a test
  // is about to inspect.
  GameObject* o = e.findByPath(path).tryGet();
  // Throws because ASSERT cannot be used in a function that returns a value; GoogleTest reports
  // the exception as a failure.
  if (!o) throw std::runtime_error("no object at " + path);
  T* c = o->GetComponent<T>().tryGet();
  if (!c) throw std::runtime_error("no component on " + path);
  return *c;
}

}  // namespace bg::contenttest
