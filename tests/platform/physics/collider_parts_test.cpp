// A collider of parts: boxes placed and turned in their object's frame, held
// as one shape. Each part stands where its centre and turn put it, and part
// lists that do not match keep the collider out of the world as a fault.
#include <gtest/gtest.h>

#include "physics_scene.h"

using namespace bg;
using namespace bg::testing;

namespace {

class ColliderParts : public ::testing::Test {
 protected:
  ColliderParts() {
    // A piece at (10, 0, 0) turned a quarter right: its +z runs along world +x.
    GameObject& piece = s.object("Piece", Vec3(10, 0, 0));
    piece.setLocalEulerAngles(Vec3(0, 90, 0));
    Collider& c = s.collider(piece, Collider::Shape::Box, Vec3(1), false);
    // A long bar across the piece (turned back by its own yaw: along world z)
    // and a block 5 m ahead of the piece's centre (world x = 15).
    c.partCenters = {Vec3(0, 0.5f, 0), Vec3(0, 0.5f, 5)};
    c.partSizes = {Vec3(1, 1, 8), Vec3(1, 1, 1)};
    c.partYaws = {-90, 0};
  }
  PhysicsScene s;
};

TEST_F(ColliderParts, EachPartStandsWhereItsCentreAndTurnPutIt) {
  // The bar, turned -90 in a frame turned +90, runs along world z through x = 10.
  EXPECT_GT(s.restingHeight(10, 3), 1.0f);
  EXPECT_GT(s.restingHeight(15, 0), 1.0f);
  // Where the bar would lie unturned, and between the parts: nothing.
  EXPECT_LT(s.restingHeight(13, 0), 0.0f);
  EXPECT_LT(s.restingHeight(10, -6), 0.0f);
}

struct BadParts {
  const char* name;
  size_t centres, yaws, surfaces;
  const char* surface;
};

class ColliderPartLists : public ::testing::TestWithParam<BadParts> {};

TEST_P(ColliderPartLists, ThatDoNotMatchKeepTheColliderOutOfTheWorld) {
  const BadParts& b = GetParam();
  PhysicsScene s;
  GameObject& o = s.object("Piece", Vec3(0));
  Collider& c = s.collider(o, Collider::Shape::Box, Vec3(1), false);
  c.partSizes = {Vec3(1), Vec3(2)};
  c.partCenters.assign(b.centres, Vec3(0));
  c.partYaws.assign(b.yaws, 0.0f);
  c.partSurfaces.assign(b.surfaces, b.surface);
  s.step();
  EXPECT_FALSE(c.inWorld());
}

INSTANTIATE_TEST_SUITE_P(Faults, ColliderPartLists,
                         ::testing::Values(BadParts{"NoCentres", 0, 0, 0, ""},
                                           BadParts{"ACentreShort", 1, 2, 2, ""},
                                           BadParts{"AYawShort", 2, 1, 0, ""},
                                           BadParts{"ASurfaceShort", 2, 0, 1, ""},
                                           BadParts{"AnUnknownSurface", 2, 0, 2, "mud"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
