// Rays cast through a gathered area give exactly the hit the plain solid ray
// gives: same object, same part (its surface), same fraction, point and
// normal to the bit, over road pieces whose parts overlap at one height (so
// that which of two equal hits wins matters), two pieces laid on the same
// spot, piece edges, the ground, shapes Bullet tests itself, a trigger, a
// moving body, and after pieces move or go.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/physics/solid_ray.h"

using namespace bg::physics;

namespace {

class RayWorld {
 public:
  RayWorld() {
    // The ground, under everything.
    addStatic(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)), btVector3(0, -0.5f, 0), 0);
    // A curve: three slabs turned 15, 45 and 75 degrees, overlapping at one
    // height, with kerbs: enough parts for the compound's tree.
    curve_ = addStatic(piece(3, 7, 15, 30), btVector3(-12, 0, 4), 25);
    // A street of few parts, tried one by one, and a copy of it on the same spot.
    street_ = addStatic(piece(1, 6, 0, 0), btVector3(10, 0, 0), 0);
    addStatic(piece(1, 6, 0, 0), btVector3(10, 0, 0), 0);
    // Shapes Bullet's own test handles, a sphere, and a trigger rays never see.
    addStatic(std::make_unique<btCapsuleShape>(0.4f, 1.2f), btVector3(2, 0.6f, -6), 0);
    addStatic(std::make_unique<btSphereShape>(0.7f), btVector3(-3, 0.3f, -7), 0);
    btCollisionObject* trigger = addStatic(std::make_unique<btBoxShape>(btVector3(2, 2, 2)), btVector3(4, 1, 6), 0,
                                           /*trigger=*/true);
    trigger->setCollisionFlags(trigger->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // A crate that falls on the street, and the caster (a body rays skip).
    crate_ = addBody(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)), btVector3(9, 1.2f, 1), 1);
    self_ = addBody(std::make_unique<btBoxShape>(btVector3(1.2f, 1, 5)), btVector3(0, 1.5f, 0), 1000);
  }
  ~RayWorld() {
    for (auto& b : bodies_) world_.removeBody(*b);
    for (auto& o : statics_)
      if (o->getBroadphaseHandle()) world_.removeStatic(*o);
  }

  PhysicsWorld world_;
  btCollisionObject *curve_, *street_;
  btRigidBody *crate_, *self_;

  void moveStatic(btCollisionObject& o, const btVector3& to) {
    o.getWorldTransform().setOrigin(to);
    world_.refreshStatic(o);
  }

 private:
  // A road piece: `slabs` slabs 11 m by 24 m, 2 cm thick, turned `firstYaw`
  // and then `yawStep` degrees more each, and `kerbs` kerbs round them. Each
  // part's surface tells which part a ray hit.
  std::unique_ptr<btCollisionShape> piece(int slabs, int kerbs, float firstYaw, float yawStep) {
    auto compound = std::make_unique<btCompoundShape>(true);
    int part = 1;
    for (int i = 0; i < slabs; ++i) {
      auto slab = std::make_unique<btBoxShape>(btVector3(5.5f, 0.01f, 12));
      slab->setMargin(0.005f);
      slab->setUserIndex(part++);
      const btQuaternion turn(btVector3(0, 1, 0), (firstYaw + yawStep * float(i)) * SIMD_PI / 180);
      compound->addChildShape(btTransform(turn, btVector3(float(i) * 4 - 4, 0.01f, float(i) * 3)), slab.get());
      parts_.push_back(std::move(slab));
    }
    for (int i = 0; i < kerbs; ++i) {
      auto kerb = std::make_unique<btBoxShape>(btVector3(0.15f, 0.45f, 6));
      kerb->setUserIndex(part++);
      const float side = i % 2 ? 1.f : -1.f;
      compound->addChildShape(
          btTransform(btQuaternion::getIdentity(), btVector3(side * 5.65f, 0.45f, float(i / 2) * 12 - 12)), kerb.get());
      parts_.push_back(std::move(kerb));
    }
    return compound;
  }

  btCollisionObject* addStatic(std::unique_ptr<btCollisionShape> shape, const btVector3& at, float yawDegrees,
                               bool trigger = false) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape.get());
    o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), yawDegrees * SIMD_PI / 180), at));
    o->setUserIndex2(100 + int(statics_.size()));  // the object's own surface
    world_.addStatic(*o, Motion::Static, trigger);
    shapes_.push_back(std::move(shape));
    statics_.push_back(std::move(o));
    return statics_.back().get();
  }

  btRigidBody* addBody(std::unique_ptr<btCollisionShape> shape, const btVector3& at, float mass) {
    btVector3 inertia;
    shape->calculateLocalInertia(mass, inertia);
    auto b = std::make_unique<btRigidBody>(mass, nullptr, shape.get(), inertia);
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    b->setUserIndex2(200 + int(bodies_.size()));
    world_.addBody(*b, Motion::Dynamic, false);
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(b));
    return bodies_.back().get();
  }

  std::vector<std::unique_ptr<btCollisionShape>> shapes_, parts_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Rays in a grid over lo..hi (every 0.37 m, so that many land on or near
// part edges), straight down and leaning, each from 1.5 m above the road to
// 0.5 m below it; some run past a box edge on purpose.
std::vector<std::pair<btVector3, btVector3>> raysOver(float x0, float x1, float z0, float z1) {
  std::vector<std::pair<btVector3, btVector3>> rays;
  for (float x = x0; x <= x1; x += 0.37f)
    for (float z = z0; z <= z1; z += 0.37f) {
      rays.push_back({btVector3(x, 1.5f, z), btVector3(x, -0.5f, z)});
      rays.push_back({btVector3(x, 1.5f, z), btVector3(x + 0.3f, -0.4f, z - 0.2f)});
    }
  // Exactly along part edges and corners of the street (x = 10 +- 5.5, z = +-12).
  for (float z = -12; z <= 12; z += 1.5f) {
    rays.push_back({btVector3(4.5f, 1, z), btVector3(4.5f, -1, z)});
    rays.push_back({btVector3(15.5f, 1, z), btVector3(15.5f, -1, z)});
  }
  return rays;
}

void expectSameHits(const RayWorld& w, SolidRayArea& area, const std::vector<std::pair<btVector3, btVector3>>& rays,
                    int& hits) {
  const btCollisionWorld& world = const_cast<RayWorld&>(w).world_.dynamics();
  for (const auto& [from, to] : rays) {
    const RayHit plain = castSolidRay(world, from, to, w.self_);
    const RayHit fast = area.cast(from, to);
    SCOPED_TRACE(testing::Message() << "ray from " << from.x() << " " << from.y() << " " << from.z() << " to " << to.x()
                                    << " " << to.y() << " " << to.z());
    ASSERT_EQ(fast.object, plain.object);
    EXPECT_EQ(fast.surface, plain.surface);
    EXPECT_EQ(fast.fraction, plain.fraction);
    // x, y and z only: btVector3's == also compares a fourth, unused float.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(fast.point[i], plain.point[i]);
      EXPECT_EQ(fast.normal[i], plain.normal[i]);
    }
    hits += plain.object != nullptr;
  }
}

// The world, an area for its caster, and rays over the whole of it.
struct SolidRayAreaTest : ::testing::Test {
  RayWorld w;
  SolidRayArea area{w.world_.dynamics(), w.self_};
  const std::vector<std::pair<btVector3, btVector3>> rays = raysOver(-24, 18, -14, 14);
  const btVector3 lo{-26, -2, -16}, hi{20, 3, 16};
  int hits = 0;
};

TEST_F(SolidRayAreaTest, GivesThePlainRaysHitsToTheBit) {
  // Fresh, with every object still in the broadphase's tree of moving things,
  // then settled after some steps (the crate has come to rest on the street).
  area.gather(lo, hi);
  expectSameHits(w, area, rays, hits);
  for (int i = 0; i < 60; ++i) w.world_.step(0.02f);
  area.gather(lo, hi);
  expectSameHits(w, area, rays, hits);
  EXPECT_GT(hits, int(rays.size()));  // nearly every ray meets something
  EXPECT_EQ(area.plainRays(), 0);
  EXPECT_EQ(area.gatheredRays(), long(2 * rays.size()));
}

TEST_F(SolidRayAreaTest, RaysOutsideTheGatheredBoxAreCastThePlainWay) {
  // Nothing gathered yet, and a box that holds only part of the rays.
  expectSameHits(w, area, raysOver(8, 9, 0, 1), hits);
  EXPECT_EQ(area.gatheredRays(), 0);
  area.gather(btVector3(0, -1, -2), btVector3(12, 2, 2));
  const auto across = raysOver(-4, 16, -1, 1);
  expectSameHits(w, area, across, hits);
  EXPECT_GT(area.gatheredRays(), 0);
  EXPECT_GT(area.plainRays(), long(raysOver(8, 9, 0, 1).size()));
  area.forget();
  const long before = area.gatheredRays();
  expectSameHits(w, area, across, hits);
  EXPECT_EQ(area.gatheredRays(), before);
}

TEST_F(SolidRayAreaTest, GatheredAgainAfterPiecesMoveOrGo) {
  for (int i = 0; i < 5; ++i) w.world_.step(0.02f);
  area.gather(lo, hi);
  expectSameHits(w, area, rays, hits);
  // The curve slides under the street's far end; the copy of the street stays
  // while the first goes; the crate is thrown about.
  w.moveStatic(*w.curve_, btVector3(2, 0, 8));
  w.world_.removeStatic(*w.street_);
  w.crate_->setLinearVelocity(btVector3(-3, 4, 0));
  for (int step = 0; step < 30; ++step) {
    w.world_.step(0.02f);
    area.gather(lo, hi);
    if (step % 10 == 0) expectSameHits(w, area, rays, hits);
  }
  EXPECT_EQ(area.plainRays(), 0);
}

TEST_F(SolidRayAreaTest, AnAreaMovingLikeABusKeepsGivingThePlainHits) {
  // A bus-sized area driven along the street, then across the curve, 0.45 m
  // a step, with its wheels' rays and a few more: what is found for one step is
  // kept for the next ones while it still covers the area.
  for (float x : {10.f, -12.f, 3.f})
    for (float z = -14; z <= 14; z += 0.45f) {
      w.world_.step(0.02f);
      area.gather(btVector3(x - 1.6f, -0.6f, z - 4.6f), btVector3(x + 1.6f, 1.6f, z + 3.6f));
      std::vector<std::pair<btVector3, btVector3>> wheels;
      for (float dx = -1.5f; dx <= 1.5f; dx += 0.5f)
        for (float dz = -4.5f; dz <= 3.5f; dz += 0.5f)
          wheels.push_back({btVector3(x + dx, 1.5f, z + dz), btVector3(x + dx, -0.5f, z + dz)});
      expectSameHits(w, area, wheels, hits);
    }
  EXPECT_EQ(area.plainRays(), 0);
}

}  // namespace
