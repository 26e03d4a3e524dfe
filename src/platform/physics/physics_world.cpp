#include "platform/physics/physics_world.h"

#include <algorithm>

namespace bg::physics {

namespace {
enum : int {
  kStaticSolid = 1 << 0,
  kStaticTrigger = 1 << 1,
  kKinematicSolid = 1 << 2,
  kKinematicTrigger = 1 << 3,
  kDynamicSolid = 1 << 4,
  kDynamicTrigger = 1 << 5,
  kEverything = (1 << 6) - 1,
};
constexpr int kMoving = kKinematicTrigger | kDynamicSolid | kDynamicTrigger;
}  // namespace

int filterGroup(Motion motion, bool trigger) {
  switch (motion) {
    case Motion::Static: return trigger ? kStaticTrigger : kStaticSolid;
    case Motion::Kinematic: return trigger ? kKinematicTrigger : kKinematicSolid;
    case Motion::Dynamic: break;
  }
  return trigger ? kDynamicTrigger : kDynamicSolid;
}

int filterMask(Motion motion, bool trigger) {
  switch (motion) {
    case Motion::Static: return trigger ? (kMoving | kKinematicSolid) : kMoving;
    case Motion::Kinematic: return trigger ? kEverything : (kStaticTrigger | kMoving);
    case Motion::Dynamic: break;
  }
  return kEverything;
}

int solidRayGroup() { return kDynamicSolid; }
int solidRayMask() { return kStaticSolid | kKinematicSolid | kDynamicSolid; }

PhysicsWorld::PhysicsWorld() {
  boxSphere_.m_swapped = true;
  dispatcher_.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox_);
  dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere_);
  world_.setGravity(btVector3(0, -9.81f, 0));
  // Only active objects get their bounding boxes refreshed; statics are
  // refreshed by hand when they move.
  world_.setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  // The callers remove their objects before they free them; anything left is
  // taken out so Bullet's destructors find no dangling pairs.
  for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
    world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
}

namespace {
void paddedAabb(const btCollisionObject& o, btVector3& lo, btVector3& hi) {
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  // The same padding Bullet gives objects of the world, so contacts are found
  // just before the shapes meet.
  const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= pad;
  hi += pad;
}
}  // namespace

void PhysicsWorld::addStatic(btCollisionObject& object, Motion motion, bool trigger) {
  btVector3 lo, hi;
  paddedAabb(object, lo, hi);
  // A static object never wakes: pairs are processed while the other side is
  // awake, which kinematic bodies and moving dynamic ones always are.
  if (motion == Motion::Static) object.setActivationState(ISLAND_SLEEPING);
  object.setBroadphaseHandle(broadphase_.createProxy(lo, hi, object.getCollisionShape()->getShapeType(), &object,
                                                     filterGroup(motion, trigger), filterMask(motion, trigger),
                                                     &dispatcher_));
}

void PhysicsWorld::refreshStatic(btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  btVector3 lo, hi;
  paddedAabb(object, lo, hi);
  broadphase_.setAabb(proxy, lo, hi, &dispatcher_);
}

void PhysicsWorld::removeStatic(btCollisionObject& object) {
  btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  broadphase_.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher_);
  broadphase_.destroyProxy(proxy, &dispatcher_);
  object.setBroadphaseHandle(nullptr);
}

void PhysicsWorld::addBody(btRigidBody& body, Motion motion, bool trigger) {
  world_.addRigidBody(&body, filterGroup(motion, trigger), filterMask(motion, trigger));
}

void PhysicsWorld::removeBody(btRigidBody& body) { world_.removeRigidBody(&body); }

void PhysicsWorld::step(float dt) {
  // No sub-stepping: the engine already runs fixed steps.
  world_.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::touchingPairs(const std::vector<PairKey>& wasTouching, std::vector<PairKey>& out) const {
  out.clear();
  const int n = dispatcher_.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    const PairKey key = makePairKey(uint32_t(a->getUserIndex()), uint32_t(b->getUserIndex()));
    float limit = 0;
    if (a->hasContactResponse() && b->hasContactResponse())
      limit = std::binary_search(wasTouching.begin(), wasTouching.end(), key) ? kSolidKeep : kSolidBegin;
    for (int p = 0; p < points; ++p)
      if (m->getContactPoint(p).getDistance() <= limit) {
        out.push_back(key);
        break;
      }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace bg::physics
