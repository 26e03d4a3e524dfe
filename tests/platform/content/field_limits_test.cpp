// Values of the right type that the engine cannot build anything from (a body
// of no mass, a collider of no size, a thousand wheels, a second body on one
// object) are refused at load at their place; so is a scene whose level or
// bus arrays have no entry for the selected value, and a scene "file" that is
// no regular file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "content_test_support.h"
#include "platform/content/field_value.h"
#include "platform/content/types.h"

namespace bg::contenttest {
namespace {

// An array that a selection value indexes, as a level controller's are.
class CtLevels : public Component {
  BG_COMPONENT(CtLevels)
 public:
  List<int32_t> perLevel;
  static void Reflect(TypeBuilder<CtLevels>& t) {
    t.field("perLevel", &CtLevels::perLevel).indexedBy("CtKinds.Count");
  }
};

void registerAll() {
  registerTestTypes();
  registerPlatformTypes();
  Registry::instance().add<CtLevels>();
}

std::string scene(const std::string& components) {
  return R"({"objects": [{"name": "Keep"}, {"name": "A", "components": [)" + components + "]}]}";
}

struct BadValue {
  const char* label;
  std::string components;
  std::string where;  // below /objects/1/components/
  const char* reason;
};

const std::string kWheels17 = [] {
  std::string list = "[";
  for (int i = 0; i < 17; ++i) list += std::string(i ? ", " : "") + "[0, 0, " + std::to_string(i) + "]";
  return list + "]";
}();

const BadValue kBadValues[] = {
    {"mass zero", R"({"type": "Rigidbody", "mass": 0})", "0/mass", "mass must be between 0.001 and 1e+07, not 0"},
    {"mass negative", R"({"type": "Rigidbody", "mass": -5})", "0/mass", "not -5"},
    // Values the solver turns to NaN: a huge mass, a wheel of a denormal radius, a huge roll influence.
    {"mass huge", R"({"type": "Rigidbody", "mass": 3e38})", "0/mass", "between 0.001 and 1e+07"},
    {"drag negative", R"({"type": "Rigidbody", "drag": -1})", "0/drag", "must be between 0 and"},
    {"box of no depth", R"({"type": "Collider", "size": [1, 1, 0]})", "0/size/2", "size must be between 0.001"},
    {"sphere of no radius", R"({"type": "Collider", "shape": "Sphere", "radius": 0})", "0/radius", "between 0.001"},
    {"wheel of no radius", R"({"type": "Rigidbody"}, {"type": "BusVehicle", "wheelRadius": 0})", "1/wheelRadius",
     "between 0.01 and 10"},
    {"wheel of a denormal radius", R"({"type": "Rigidbody"}, {"type": "BusVehicle", "wheelRadius": 1e-45})",
     "1/wheelRadius", "between 0.01 and 10"},
    {"roll influence huge", R"({"type": "Rigidbody"}, {"type": "BusVehicle", "rollInfluence": -3e38})",
     "1/rollInfluence", "between -10 and 10"},
    {"too many wheels", R"({"type": "Rigidbody"}, {"type": "BusVehicle", "wheels": )" + kWheels17 + "}",
     "1/wheels", "at most 16 entries, not 17"},
    {"negative suspension", R"({"type": "Rigidbody"}, {"type": "BusVehicle", "suspensionStiffness": -30})",
     "1/suspensionStiffness", "between 0.01 and"},
    {"hold brake over one", R"({"type": "Rigidbody"}, {"type": "BusVehicle", "holdBrake": 2})", "1/holdBrake",
     "between 0 and 1, not 2"},
    {"second body", R"({"type": "Rigidbody"}, {"type": "Collider"}, {"type": "Rigidbody", "mass": 2})", "2",
     "a second Rigidbody on /A"},
    {"second vehicle", R"({"type": "Rigidbody"}, {"type": "BusVehicle"}, {"type": "BusVehicle"})", "2",
     "a second BusVehicle on /A"},
    {"level beyond the list", R"({"type": "CtLevels", "perLevel": [1, 2, 3]})", "0/perLevel",
     "CtKinds.Count is 3, but this list has 3 entries (0 to 2)"},
    {"level with an empty list", R"({"type": "CtLevels", "perLevel": []})", "0/perLevel",
     "CtKinds.Count is 3, but this list has 0 entries"},
};

class FieldLimitErrors : public ::testing::TestWithParam<BadValue> {};

TEST_P(FieldLimitErrors, AreLoadErrorsAtTheValue) {
  registerAll();
  const BadValue& c = GetParam();
  TempContent content;
  content.write("scene.json", scene(c.components));
  CtKinds::Count = 3;  // the selected level
  Engine e;
  try {
    loadSceneFile(e, content.dir() / "scene.json", content.dir());
    FAIL() << "loaded";
  } catch (const LoadError& err) {
    EXPECT_EQ(err.file(), "scene.json");
    EXPECT_EQ(err.where(), "/objects/1/components/" + c.where) << err.what();
    EXPECT_NE(err.reason().find(c.reason), std::string::npos) << err.what();
  }
  CtKinds::Count = 0;
  EXPECT_TRUE(e.roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FieldLimitErrors, ::testing::ValuesIn(kBadValues), [](const auto& info) {
  std::string name = info.param.label;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(FieldLimits, ValuesAtTheirBoundsAndSelectionsInsideTheirListsLoad) {
  registerAll();
  TempContent content;
  content.write("scene.json", scene(R"({"type": "Rigidbody", "mass": 0.001, "drag": 0},
      {"type": "Collider", "shape": "Capsule", "radius": 0.1, "height": 0},
      {"type": "BusVehicle", "holdBrake": 1, "steerLimit": 0, "wheels": [[1, 0, 1], [-1, 0, 1]]},
      {"type": "CtLevels", "perLevel": [5, 6, 7, 8]})"));
  // A list the scene does not write is not checked: the scene does not use it.
  content.write("unused.json", scene(R"({"type": "CtLevels"})"));
  CtKinds::Count = 3;
  Engine e;
  EXPECT_NO_THROW(loadSceneFile(e, content.dir() / "scene.json", content.dir()));
  Engine other;
  EXPECT_NO_THROW(loadSceneFile(other, content.dir() / "unused.json", content.dir()));
  CtKinds::Count = 0;
}

TEST(FieldLimits, WriteFieldKeepsTheOldValueWhenTheNewOneIsRefused) {
  registerAll();
  Engine e;
  GameObject& o = e.createObject("A");
  Component& body = Registry::instance().find("Rigidbody")->create(o);
  const FieldInfo& mass = *Registry::instance().find("Rigidbody")->field("mass");
  writeField(body, mass, 3.0);
  EXPECT_THROW(writeField(body, mass, -1.0), FieldValueError);
  EXPECT_EQ(readField(body, mass), 3.0);
}

struct NotAFile {
  const char* label;
  void (*make)(const std::filesystem::path&);
  const char* reason;
};

class SceneFileKinds : public ::testing::TestWithParam<NotAFile> {};

// Not read at all: a FIFO would hang the load, a device would never end.
TEST_P(SceneFileKinds, ThatAreNoRegularFileAreRefusedUnread) {
  registerAll();
  TempContent content;
  const auto file = content.dir() / "scene.json";
  GetParam().make(file);
  Engine e;
  try {
    loadSceneFile(e, file, content.dir());
    FAIL() << "loaded";
  } catch (const LoadError& err) {
    EXPECT_EQ(std::string(err.what()), std::string("scene.json: cannot read the file: it is ") + GetParam().reason +
                                           ", not a regular file");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileKinds,
    ::testing::Values(
        NotAFile{"Directory", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); },
                 "a directory"},
        NotAFile{"Fifo", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "a FIFO"},
        NotAFile{"LinkToDevZero",
                 [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }, "a device"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace bg::contenttest
