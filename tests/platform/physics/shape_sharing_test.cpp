// Colliders share a built shape only when the shape would come out the same:
// any difference in kind, size, part, turn, part surface or scale gets a shape
// of its own. A shared shape still stands wherever each of its objects is, and
// a collider changed while switched off comes back with its new shape.
#include <gtest/gtest.h>

#include "physics_scene.h"
#include "platform/physics/shapes.h"
#include "platform/physics/surfaces.h"

using namespace bg;
using namespace bg::testing;
using physics::SurfaceTable;

namespace {

// Two boxes in a row, the second turned and on grass.
void makePiece(Collider& c) {
  c.partCenters = {Vec3(0, 0.5f, 0), Vec3(0, 0.5f, 4)};
  c.partSizes = {Vec3(2, 1, 2), Vec3(1, 1, 3)};
  c.partYaws = {0, 30};
  c.partSurfaces = {"", "grass"};
}

struct Variant {
  const char* name;
  void (*change)(Collider&, GameObject&);
  bool shared;  // the same shape as the unchanged piece
};

// The surface table the pieces need, for the length of a test.
struct GrassTable {
  GrassTable() { SurfaceTable::instance().set({{"asphalt", 1, 0}, {"grass", 0.5f, 0.07f}}); }
  ~GrassTable() { SurfaceTable::instance().set({}); }
};

class ShapeSharing : public ::testing::TestWithParam<Variant> {
  GrassTable table_;
};

class SharedShape : public ::testing::Test {
  GrassTable table_;
};

TEST_P(ShapeSharing, OnlyWhenTheShapeWouldComeOutTheSame) {
  const Variant& v = GetParam();
  PhysicsScene s;
  GameObject& a = s.object("A", Vec3(0));
  GameObject& b = s.object("B", Vec3(50, 0, 0));
  Collider& ca = s.collider(a, Collider::Shape::Box, Vec3(1), false);
  Collider& cb = s.collider(b, Collider::Shape::Box, Vec3(1), false);
  makePiece(ca);
  makePiece(cb);
  v.change(cb, b);
  s.step();  // both join the world: surfaces and shape words resolved
  ASSERT_TRUE(ca.inWorld() && cb.inWorld());
  physics::ShapeCache cache;
  const auto first = cache.shapeFor(ca, a.lossyScale());
  const auto second = cache.shapeFor(cb, b.lossyScale());
  EXPECT_EQ(first == second, v.shared);
  EXPECT_EQ(cache.size(), v.shared ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, ShapeSharing,
    ::testing::Values(
        Variant{"Unchanged", [](Collider&, GameObject&) {}, true},
        Variant{"MovedAndTurned",
                [](Collider&, GameObject& o) {
                  o.setPosition(Vec3(7, 1, 3));
                  o.setLocalEulerAngles(Vec3(0, 45, 0));
                },
                true},
        Variant{"MirroredScale", [](Collider&, GameObject& o) { o.setLocalScale(Vec3(-1, 1, 1)); }, true},
        Variant{"Scaled", [](Collider&, GameObject& o) { o.setLocalScale(Vec3(1, 2, 1)); }, false},
        Variant{"APartLarger", [](Collider& c, GameObject&) { c.partSizes[1].z = 3.5f; }, false},
        Variant{"APartMoved", [](Collider& c, GameObject&) { c.partCenters[0].x = 0.25f; }, false},
        Variant{"APartTurned", [](Collider& c, GameObject&) { c.partYaws[1] = 31; }, false},
        Variant{"TurnsLeftOut", [](Collider& c, GameObject&) { c.partYaws.clear(); }, false},
        Variant{"APartOnOtherGround", [](Collider& c, GameObject&) { c.partSurfaces[1] = ""; }, false},
        Variant{"OnePartFewer",
                [](Collider& c, GameObject&) {
                  c.partCenters.pop_back();
                  c.partSizes.pop_back();
                  c.partYaws.pop_back();
                  c.partSurfaces.pop_back();
                },
                false},
        Variant{"NoPartsButAPlainBox", [](Collider& c, GameObject&) { c.partSizes.clear(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlainShapeSharing, SameNumbersOfAnotherKindAreAnotherShape) {
  PhysicsScene s;
  GameObject& o = s.object("O", Vec3(0));
  Collider& box = s.collider(o, Collider::Shape::Box, Vec3(1), false);
  Collider& sphere = s.collider(o, Collider::Shape::Sphere, Vec3(1), true);
  Collider& capsule = s.collider(o, Collider::Shape::Capsule, Vec3(1, 3, 1), true);
  Collider& box2 = s.collider(o, Collider::Shape::Box, Vec3(1), true);
  Collider& tallBox = s.collider(o, Collider::Shape::Box, Vec3(1, 3, 1), false);
  physics::ShapeCache cache;
  const Vec3 one(1);
  EXPECT_EQ(cache.shapeFor(box, one), cache.shapeFor(box2, one));  // a trigger of the same box
  EXPECT_NE(cache.shapeFor(box, one), cache.shapeFor(sphere, one));
  EXPECT_NE(cache.shapeFor(sphere, one), cache.shapeFor(capsule, one));
  EXPECT_NE(cache.shapeFor(box, one), cache.shapeFor(tallBox, one));
  EXPECT_EQ(cache.size(), 4u);
}

TEST_F(SharedShape, StandsWhereverEachOfItsObjectsIs) {
  PhysicsScene s;
  for (float x : {0.0f, 30.0f}) {
    GameObject& piece = s.object("Piece", Vec3(x, 0, 0));
    makePiece(s.collider(piece, Collider::Shape::Box, Vec3(1), false));
  }
  s.step();
  for (float x : {0.0f, 30.0f}) {
    EXPECT_GT(s.restingHeight(x, 0), 1.0f) << x;
    EXPECT_LT(s.restingHeight(x + 10, 0), 0.0f) << x;
  }
}

TEST_F(SharedShape, AColliderChangedWhileOffComesBackWithItsNewShape) {
  PhysicsScene s;
  GameObject& slab = s.object("Slab", Vec3(0));
  Collider& c = s.collider(slab, Collider::Shape::Box, Vec3(4, 1, 4), false);
  s.step();
  EXPECT_NEAR(s.restingHeight(0, 0), 0.75f, 0.05f);
  c.setEnabled(false);
  s.step();
  EXPECT_LT(s.restingHeight(0, 0), 0.0f);
  c.setEnabled(true);  // switched on again as it was: solid as before
  s.step();
  EXPECT_NEAR(s.restingHeight(0, 0), 0.75f, 0.05f);
  c.setEnabled(false);
  c.size = Vec3(4, 3, 4);
  c.setEnabled(true);
  s.step();
  EXPECT_NEAR(s.restingHeight(0, 0), 1.75f, 0.05f);
}

}  // namespace
