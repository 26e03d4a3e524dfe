// Every bus of both bus lists, as the game's content gives them, driven on the
// flat road: the table of figures a level designer and the showroom's bars
// rest on, and across each list a dearer bus measurably better at each one
// (faster, quicker to 50 km/h, stopping shorter from 50 km/h, faster round a
// 25 m bend).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driving_figures.h"
#include "platform/vehicle/bus_profile.h"

using namespace bg;
using namespace bg::testing;

namespace {

struct ListedBus {
  std::string name;
  nlohmann::json profile;  // the BusProfile component as the scene writes it
};

// The bus list a gameplay scene holds under "/Buses", in bus-number order.
std::vector<ListedBus> busList(const char* sceneFile) {
  std::ifstream in(std::filesystem::path(BUSGAME_CONTENT_DIR) / "scenes" / sceneFile);
  const nlohmann::json scene = nlohmann::json::parse(in);
  std::vector<ListedBus> out;
  for (const auto& o : scene["objects"])
    if (o.value("name", "") == "Buses")
      for (const auto& b : o["children"])
        for (const auto& c : b["components"])
          if (c["type"] == "BusProfile") out.push_back({b["name"], c});
  return out;
}

// A fresh bus on the flat road, with the listed bus's profile applied as a level
// start applies it.
struct ListedBusScene : BusScene {
  explicit ListedBusScene(const nlohmann::json& j) {
    BusProfile& s = object("Profile", Vec3(0)).addComponent<BusProfile>();
    s.mass = j.value("mass", s.mass);
    s.engineForce = j.value("engineForce", s.engineForce);
    s.topSpeedKmh = j.value("topSpeedKmh", s.topSpeedKmh);
    s.brakeForce = j.value("brakeForce", s.brakeForce);
    s.wheelFriction = j.value("wheelFriction", s.wheelFriction);
    s.steerLimit = j.value("steerLimit", s.steerLimit);
    s.ApplyTo(busObject);
    step(100);  // settle again with the new mass
    bus.StartEngine();
  }
};

// Holds the bus on a circle of `radius` m round (0, radius) at `kmh` for a
// lap and a half; true when it never strays 1.5 m off the circle after the
// first quarter.
bool holdsTheCircle(const nlohmann::json& profile, float radius, float kmh) {
  ListedBusScene s(profile);
  accelerateTo(s, kmh, 30);
  const Vec3 centre(radius, 0, s.busObject.position().z);
  const float lap = 2 * 3.14159265f * radius / (kmh / 3.6f);
  const int steps = int(1.5f * lap / BusScene::kStep);
  for (int i = 0; i < steps; ++i) {
    const Vec3 p = s.busObject.position();
    const Vec3 out = glm::normalize(Vec3(p.x - centre.x, 0, p.z - centre.z));
    const float error = glm::length(Vec3(p.x - centre.x, 0, p.z - centre.z)) - radius;
    // Aim at a point on the circle a little ahead, round the turn to the right.
    const Vec3 tangent(-out.z, 0, out.x);
    const Vec3 aim = centre + out * radius + tangent * 8.0f * (glm::dot(tangent, s.busObject.forward()) > 0 ? 1.f : -1.f);
    const Vec3 to = glm::normalize(Vec3(aim.x - p.x, 0, aim.z - p.z));
    const Vec3 fwd = s.busObject.forward();
    const float across = fwd.z * to.x - fwd.x * to.z;  // > 0: the aim lies to the right
    const float throttle = std::clamp((kmh - s.kmh()) * 0.3f, 0.0f, 1.0f);
    s.bus.setInputs(throttle, 0, std::clamp(across * 4, -1.0f, 1.0f));
    s.step();
    if (i * BusScene::kStep > lap / 4 && std::fabs(error) > 1.5f) return false;
  }
  return true;
}

// The fastest speed (in 2 km/h steps) at which the bus holds a 25 m bend.
float corneringSpeed(const nlohmann::json& profile) {
  float best = 0;
  for (float kmh = 20; kmh <= 70; kmh += 2) {
    if (!holdsTheCircle(profile, 25, kmh)) break;
    best = kmh;
  }
  return best;
}

struct Figures {
  float top = 0, to50 = 0, brake50 = 0, radius = 0, corner = 0;
};

Figures measure(const nlohmann::json& profile) {
  Figures f;
  {
    ListedBusScene s(profile);
    f.top = topSpeed(s);
  }
  {
    ListedBusScene s(profile);
    f.to50 = accelerateTo(s, 50).seconds;
    f.brake50 = rollToRest(s, 1).metres;
  }
  {
    ListedBusScene s(profile);
    f.radius = turningCircle(s, 1).radius;
  }
  f.corner = corneringSpeed(profile);
  return f;
}

struct ListCase {
  const char* name;
  const char* scene;
};

class BusListFigures : public ::testing::TestWithParam<ListCase> {};

TEST_P(BusListFigures, ADearerBusIsBetterAtEveryFigure) {
  const std::vector<ListedBus> buses = busList(GetParam().scene);
  ASSERT_GE(buses.size(), 3u);
  std::printf("%s bus list            top km/h  0-50 s  brake 50 m  turn r m  bend 25 m km/h\n", GetParam().name);
  std::vector<Figures> all;
  for (const ListedBus& b : buses) {
    all.push_back(measure(b.profile));
    const Figures& f = all.back();
    std::printf("  %-6s %-16s %8.1f %7.1f %11.1f %9.1f %15.0f\n", b.name.c_str(),
                b.profile.value("title", "").c_str(), f.top, f.to50, f.brake50, f.radius, f.corner);
    EXPECT_NEAR(f.top, b.profile.value("topSpeedKmh", 0.0f), 0.03f * b.profile.value("topSpeedKmh", 0.0f)) << b.name;
    EXPECT_GT(f.radius, 7) << b.name;  // still a bus's turning circle
    EXPECT_LT(f.radius, 13) << b.name;
  }
  for (size_t i = 1; i < all.size(); ++i) {
    const Figures &cheaper = all[i - 1], &dearer = all[i];
    const std::string which = buses[i].name + " against " + buses[i - 1].name;
    EXPECT_GT(dearer.top, cheaper.top + 1) << which;
    EXPECT_LT(dearer.to50, cheaper.to50 - 0.1f) << which;
    EXPECT_LT(dearer.brake50, cheaper.brake50 - 0.2f) << which;
    EXPECT_GT(dearer.corner, cheaper.corner) << which;
  }
}

INSTANTIATE_TEST_SUITE_P(Lists, BusListFigures,
                         ::testing::Values(ListCase{"Route", "sample_scene.json"},
                                           ListCase{"Second", "sample_scene1.json"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
