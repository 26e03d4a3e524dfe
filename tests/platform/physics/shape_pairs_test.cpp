// Every pair of shapes the content's bodies meet (boxes and spheres, also as
// the parts of a compound body) goes through Bullet's test made for that
// pair, never its general convex one: rollers against ramps, walls and each
// other cost most of a stunt course's physics.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>

#include <typeinfo>

#include "platform/physics/physics_world.h"

using bg::physics::PhysicsWorld;

namespace {

TEST(PhysicsShapePairs, BoxesAndSpheresUseBulletsTestForTheirPair) {
  PhysicsWorld world;
  btDispatcher& dispatcher = *world.dynamics().getDispatcher();
  btBoxShape box(btVector3(1, 1, 1));
  btSphereShape sphere(0.5f);
  struct Pair {
    btCollisionShape* a;
    btCollisionShape* b;
    const std::type_info& algorithm;
  };
  const Pair pairs[] = {
      {&sphere, &box, typeid(btSphereBoxCollisionAlgorithm)},
      {&box, &sphere, typeid(btSphereBoxCollisionAlgorithm)},
      {&sphere, &sphere, typeid(btSphereSphereCollisionAlgorithm)},
      {&box, &box, typeid(btBoxBoxCollisionAlgorithm)},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(std::string(p.a->getName()) + " against " + p.b->getName());
    btCollisionObject a, b;
    a.setCollisionShape(p.a);
    b.setCollisionShape(p.b);
    const btCollisionObjectWrapper wa(nullptr, p.a, &a, a.getWorldTransform(), -1, -1);
    const btCollisionObjectWrapper wb(nullptr, p.b, &b, b.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* found = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(typeid(*found), p.algorithm);
    found->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(found);
  }
}

}  // namespace
