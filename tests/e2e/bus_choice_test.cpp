// The level start gives the player bus the chosen bus's handling and build,
// in every mode and for every bus of its list, as the scene's bus list says.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "e2e_support.h"

using namespace e2e;
using nlohmann::json;

namespace {

// Entry `bus` of the bus list a gameplay scene holds under "/Buses".
json listedBus(const char* sceneFile, int bus) {
  // Parsed afresh on each call, so the expected numbers come from the scene file rather than from
  // constants here.
  const json scene = json::parse(readFile(std::filesystem::path(BUSGAME_CONTENT_DIR) / "scenes" / sceneFile));
  // The bus number is a zero-based child index, and the profile must stay the first component of
  // each child, since it is taken by position and not by type. A number past the last child makes
  // at() throw.
  for (const json& o : scene["objects"])
    if (o.value("name", "") == "Buses") return o["children"].at(bus)["components"][0];
  return json();
}

// The scene must be the file the mode loads: expectations are read from the scene, while the run
// is chosen by the mode.
struct ModeAndBus {
  const char* mode;
  const char* scene;
  int bus;
};

class LevelStartBus : public ::testing::TestWithParam<ModeAndBus> {};

TEST_P(LevelStartBus, DrivesAndLooksLikeTheChosenBus) {
  const ModeAndBus& c = GetParam();
  const json profile = listedBus(c.scene, c.bus);
  // A scene with no "Buses" root gives a null profile. Stopping here reports that plainly, before
  // the lookups below would throw on it.
  ASSERT_TRUE(profile.is_object());
  std::ostringstream script;
  // The stream writes doubles with six significant digits, so 1234567 would go into the script as
  // 1.23457e+06. Profile values with more digits than that are compared rounded.
  script << "at 0.2 expect value BusVehicle.topSpeedKmh " << profile["topSpeedKmh"].get<double>() << "\n"
         << "after 0 expect value BusVehicle.engineForce " << profile["engineForce"].get<double>() << "\n"
         << "after 0 expect value BusVehicle.brakeForce " << profile["brakeForce"].get<double>() << "\n"
         << "after 0 expect value BusVehicle.wheelFriction " << profile["wheelFriction"].get<double>() << "\n"
         << "after 0 expect value BusVehicle.steerLimit " << profile["steerLimit"].get<double>() << "\n"
         << "after 0 expect value BusProfile.build " << profile["build"].get<std::string>() << "\n"
         << "after 0 expect value BusProfile.mass " << profile["mass"].get<double>() << "\n"
         << "after 0 end\n";
  const Scratch s;
  const RunResult r = runBusgame({"run", "--mode", c.mode, "--level", "0", "--bus", std::to_string(c.bus), "--script",
                                  s.write("bus.script", script.str()).string(), "--data-dir",
                                  s.path("data").string(), "--max-time", "2", "--quiet"});
  // The exit status is the only check made here, so every expectation in the script has to show
  // through it.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(EveryList, LevelStartBus,
                         ::testing::Values(ModeAndBus{"route", "sample_scene.json", 0},
                                           ModeAndBus{"route", "sample_scene.json", 3},
                                           ModeAndBus{"challenge", "sample_scene1.json", 1},
                                           ModeAndBus{"challenge", "sample_scene1.json", 2},
                                           ModeAndBus{"stunt", "sample_scene2.json", 2}),
                         [](const ::testing::TestParamInfo<ModeAndBus>& p) {
                           // Mode and bus together must be unique in the list above, as gtest
                           // rejects duplicate test names.
                           return std::string(p.param.mode) + "Bus" + std::to_string(p.param.bus);
                         });

// A bus number past the mode's list is refused when the scene loads.
TEST(LevelStartBus, ABusPastTheListIsRefused) {
  const Scratch s;
  const RunResult r = runBusgame({"run", "--mode", "challenge", "--level", "0", "--bus", "3", "--data-dir",
                                  s.path("data").string(), "--max-time", "1", "--quiet"});
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  // The message must name BusProfiles, so that another error ending with status 2 does not pass
  // for this refusal.
  EXPECT_NE(r.err.find("BusProfiles"), std::string::npos) << r.err;
}

}  // namespace
