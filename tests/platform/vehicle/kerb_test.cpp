// What the world kit's road edges do to a bus driven straight at them at full
// throttle: its guard-railed kerb (0.9 m, above the bus's underside) stops it,
// head on or at a slant; the low kerb of a bay (0.15 m) lets it over. The same
// holds for a kerb that is one part of a road piece's collider of parts.
#include <gtest/gtest.h>

#include <cmath>

#include "bus_scene.h"

using namespace bg;
using namespace bg::testing;

namespace {

struct KerbCase {
  const char* name;
  float height;
  float slant;  // degrees off square to the bus's path
  bool stops;
  bool asPart = false;  // a part of a collider of parts, beside the pavement behind it
};

class KitKerb : public ::testing::TestWithParam<KerbCase> {};

TEST_P(KitKerb, AStraightRunAtFullThrottle) {
  const KerbCase& c = GetParam();
  BusScene s;
  // 100 m ahead, where the bus is near its top speed; 0.3 m thick and 60 m long.
  if (c.asPart) {
    // A piece standing off to one side: its parts are placed and turned in its frame.
    GameObject& piece = s.object("Piece", Vec3(7, 0, 90));
    Collider& parts = s.collider(piece, Collider::Shape::Box, Vec3(1), false);
    const float yaw = 90 + c.slant;
    const Vec3 behind = 1.65f * Vec3(std::sin(glm::radians(yaw - 90)), 0, std::cos(glm::radians(yaw - 90)));
    parts.partCenters = {Vec3(-7, c.height / 2, 10), Vec3(-7, 0.075f, 10) + behind};
    parts.partSizes = {Vec3(0.3f, c.height, 60), Vec3(3, 0.15f, 60)};
    parts.partYaws = {yaw, yaw};
    parts.partSurfaces = {"", ""};
  } else {
    GameObject& kerb = s.object("Kerb", Vec3(0, c.height / 2, 100));
    kerb.setLocalEulerAngles(Vec3(0, 90 + c.slant, 0));
    s.collider(kerb, Collider::Shape::Box, Vec3(0.3f, c.height, 60), false);
  }
  s.bus.StartEngine();
  s.drive(1, 0, 0, 25);
  // The bus's rear is 6 m behind its centre: over the kerb, the whole bus is past it.
  const float past = s.busObject.position().z - 100;
  if (c.stops) {
    EXPECT_LT(past, 0) << "the bus went through";
  } else {
    EXPECT_GT(past, 10) << "the bus was held";
  }
}

INSTANTIATE_TEST_SUITE_P(Edges, KitKerb,
                         ::testing::Values(KerbCase{"GuardKerbHeadOn", 0.9f, 0, true},
                                           KerbCase{"GuardKerbAtASlant", 0.9f, 30, true},
                                           KerbCase{"LowKerbOfABay", 0.15f, 0, false},
                                           KerbCase{"GuardKerbHeadOnAsAPart", 0.9f, 0, true, true},
                                           KerbCase{"GuardKerbAtASlantAsAPart", 0.9f, 30, true, true},
                                           KerbCase{"LowKerbOfABayAsAPart", 0.15f, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
