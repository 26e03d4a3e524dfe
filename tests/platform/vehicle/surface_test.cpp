// The ground under the wheels: the default surface leaves driving exactly as
// it was, grass costs speed and grip, and the surface table file is checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "../content/content_test_support.h"
#include "bus_scene.h"
#include "platform/content/loader.h"
#include "platform/physics/surfaces.h"

using namespace bg;
using namespace bg::testing;
using physics::Surface;
using physics::SurfaceTable;

namespace {

// SurfaceTable is one shared object, so it is filled before each test and given an empty list
// afterwards, or grass would leak into other tests. The fields are name, grip and rolling
// resistance: grass has half the grip of asphalt.
class Surfaces : public ::testing::Test {
 protected:
  Surfaces() { SurfaceTable::instance().set({{"asphalt", 1, 0}, {"grass", 0.5f, 0.07f}}); }
  ~Surfaces() override { SurfaceTable::instance().set({}); }
};

// How a bus drives away from rest at full throttle, and how it turns at
// 45 km/h with the wheel turned by `steer`.
struct Drive {
  float kmhAt4s = 0;
  float turnPerMetre = 0;  // degrees of heading per metre driven in the turn
  Vec3 position;
  Quat rotation;
};
// Three phases on a fresh bus: 4 s straight at full throttle, single steps until 45 km/h, then 75
// steps (1.5 s, about 19 m at 12.5 m/s) with the wheel turned. Callers compare runs exactly, so
// equal arguments must give equal results.
Drive drive(const std::string& ground, float steer, bool asPart = false) {
  BusScene s(ground, asPart);
  s.bus.StartEngine();
  s.drive(1, 0, 0, 4);
  Drive r;
  r.kmhAt4s = s.kmh();
  // The cap of 2000 steps ends the loop on ground where the bus cannot reach 45 km/h.
  for (int i = 0; i < 2000 && s.kmh() < 45; ++i) s.drive(1, 0, 0, PhysicsScene::kStep);
  // Throttle held to keep the speed near 45 km/h; the heading turned per metre
  // shows how well the tyres hold the line.
  const Vec3 from = s.busObject.forward();
  float metres = 0;
  for (int i = 0; i < 75; ++i) {
    const Vec3 p = s.busObject.position();
    s.drive(s.kmh() < 45 ? 1.0f : 0.2f, 0, steer, PhysicsScene::kStep);
    metres += glm::length(s.busObject.position() - p);
  }
  const Vec3 to = s.busObject.forward();
  // Rounding can push the dot product of two unit vectors past 1, where acos gives NaN, hence the
  // clamp. The floor of 0.1 m avoids dividing by zero when the bus hardly moved.
  r.turnPerMetre = glm::degrees(std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f))) / std::max(metres, 0.1f);
  r.position = s.busObject.position();
  r.rotation = s.busObject.rotation();
  return r;
}

TEST_F(Surfaces, NamingTheDefaultSurfaceDrivesExactlyAsNamingNone) {
  const Drive unnamed = drive("", 0.6f);
  const Drive asphalt = drive("asphalt", 0.6f);
  EXPECT_EQ(unnamed.position, asphalt.position);
  EXPECT_EQ(unnamed.rotation, asphalt.rotation);
  EXPECT_EQ(unnamed.kmhAt4s, asphalt.kmhAt4s);
}

// The limits are ratios: had asphalt given 40 km/h after 4 s, grass would have to stay below 30.
// Fewer degrees per metre means a wider curve.
TEST_F(Surfaces, OnGrassTheBusGainsSpeedSlowerAndRunsWideInATurn) {
  const Drive asphalt = drive("asphalt", 1);
  const Drive grass = drive("grass", 1);
  EXPECT_LT(grass.kmhAt4s, 0.75f * asphalt.kmhAt4s);
  EXPECT_LT(grass.turnPerMetre, asphalt.turnPerMetre * 0.8f);
}

// A road piece's collider carries pavements and asphalt as parts: each wheel
// drives on its part's surface, not on the collider's own.
TEST_F(Surfaces, APartOfAColliderDrivesAsTheSurfaceItNames) {
  const Drive grass = drive("grass", 1);
  const Drive grassPart = drive("grass", 1, true);
  EXPECT_EQ(grassPart.position, grass.position);
  EXPECT_EQ(grassPart.kmhAt4s, grass.kmhAt4s);
  // Both sides use parts here, so only the name on the part can make the difference.
  EXPECT_LT(grassPart.kmhAt4s, 0.75f * drive("asphalt", 1, true).kmhAt4s);
}

TEST_F(Surfaces, AColliderNamingAnUnknownSurfaceStaysOutOfTheWorld) {
  PhysicsScene s;
  GameObject& o = s.object("Mud", Vec3(0));
  Collider& c = s.collider(o, Collider::Shape::Box, Vec3(1), false);
  c.surface = "mud";
  s.step();
  EXPECT_FALSE(c.inWorld());
}

// The content is as small as the loader needs here, a build list with one empty scene, and each
// test varies only surfaces.json. The content folder is declared before the engine and so outlives
// it.
class SurfaceFile : public ::testing::Test {
 protected:
  SurfaceFile() {
    content.write("build.json", R"({"scenes": [{"name": "Loader", "file": "loader.json"}]})");
    content.write("loader.json", R"({"objects": []})");
  }
  ~SurfaceFile() override { SurfaceTable::instance().set({}); }
  void write(const std::string& text) { content.write("surfaces.json", text); }
  void install() { installContent(e, content.dir()); }
  bg::contenttest::TempContent content;
  Engine e;
};

// The asphalt entry gives only a name, so grip 1 and resistance 0 are the defaults. The second
// install starts with gravel in the table and shows that a missing file replaces the old kinds.
TEST_F(SurfaceFile, GivesTheKindsInOrderAndWithoutTheFileOnlyAsphalt) {
  write(R"({"surfaces": [{"name": "asphalt"}, {"name": "gravel", "grip": 0.7, "rollingResistance": 0.03}]})");
  install();
  EXPECT_EQ(SurfaceTable::instance().kinds(), (std::vector<Surface>{{"asphalt", 1, 0}, {"gravel", 0.7f, 0.03f}}));
  std::filesystem::remove(content.dir() / "surfaces.json");
  install();
  EXPECT_EQ(SurfaceTable::instance().kinds(), SurfaceTable::builtIn());
}

TEST_F(SurfaceFile, ABadTableIsRefusedAtItsPlaceAndKeepsTheLastOne) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Indices in the paths count from 0, so a repeated name is reported at the second entry,
  // /surfaces/1/name.
  const Case cases[] = {
      {R"([])", "surfaces.json: /: the surface table must be an object"},
      {R"({"surfaces": []})", "surfaces.json: /surfaces: \"surfaces\" must be a list of at least one kind"},
      {R"({"kinds": []})", "surfaces.json: /kinds: unknown key \"kinds\" (the table is \"surfaces\")"},
      {R"({"surfaces": [{"grip": 1}]})", "surfaces.json: /surfaces/0: a surface kind needs a \"name\""},
      {R"({"surfaces": [{"name": "a"}, {"name": "a"}]})", "surfaces.json: /surfaces/1/name: surface \"a\" is named twice"},
      {R"({"surfaces": [{"name": "a", "grip": 0}]})", "surfaces.json: /surfaces/0/grip: grip must be above 0 and at most 100"},
      {R"({"surfaces": [{"name": "a", "grip": 1e30}]})", "surfaces.json: /surfaces/0/grip: grip must be above 0 and at most 100"},
      {R"({"surfaces": [{"name": "a", "rollingResistance": -0.1}]})",
       "surfaces.json: /surfaces/0/rollingResistance: rollingResistance must be from 0 to 10"},
      {R"({"surfaces": [{"name": "a", "grip": "high"}]})", "surfaces.json: /surfaces/0/grip: grip must be a number, not a string"},
      {R"({"surfaces": [{"name": "a", "colour": 1}]})",
       "surfaces.json: /surfaces/0/colour: unknown key \"colour\" (a kind has \"name\", \"grip\", \"rollingResistance\")"},
  };
  // Two kinds are set by hand before the loop, so a refused file that reset or half filled the
  // table would show.
  SurfaceTable::instance().set({{"asphalt", 1, 0}, {"grass", 0.5f, 0.07f}});
  const auto before = SurfaceTable::instance().kinds();
  for (const Case& c : cases) {
    write(c.text);
    try {
      install();
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::exception& ex) {
      EXPECT_EQ(std::string(ex.what()), c.message) << c.text;
    }
    EXPECT_EQ(SurfaceTable::instance().kinds(), before) << c.text;
  }
}

}  // namespace
