#pragma once
// The Bullet side of one scene's physics: the dynamics world, the filter groups
// that decide which objects may touch, and the list of touching pairs after a
// step. It knows nothing of scene objects; every Bullet object carries a
// numeric id (its user index) that the caller maps back to its own records.
//
// Static objects (colliders without a body) live only in the broadphase, never
// in the dynamics world's object array: Bullet's per-step loops (bounding box
// refresh, kinematic state, simulation islands) walk that array, so keeping
// thousands of trigger volumes out of it keeps the cost of a step independent
// of how many there are.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <cstdint>
#include <vector>

namespace bg::physics {

// How an object moves, which decides what it may touch.
enum class Motion { Static, Kinematic, Dynamic };

// Filter groups: one bit per (motion, trigger) kind. Static objects never pair
// with each other, and a kinematic solid pairs neither with a static solid nor
// with another kinematic solid (nothing would push either), but everything
// else pairs, so kinematic bodies see static trigger volumes, which Bullet's
// default filters would never report.
int filterGroup(Motion motion, bool trigger);
int filterMask(Motion motion, bool trigger);
// A ray filter that sees solid shapes only (wheels, ground probes).
int solidRayGroup();
int solidRayMask();

// A touching pair: the two ids, smaller first, packed so pairs sort and compare.
using PairKey = uint64_t;
inline PairKey makePairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}
inline uint32_t pairFirst(PairKey k) { return uint32_t(k >> 32); }
inline uint32_t pairSecond(PairKey k) { return uint32_t(k & 0xffffffffu); }

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  btDiscreteDynamicsWorld& dynamics() { return world_; }

  // Static objects: `object` keeps its shape and transform; the world only
  // indexes it. Moving one later needs refreshStatic().
  void addStatic(btCollisionObject& object, Motion motion, bool trigger);
  void refreshStatic(btCollisionObject& object);
  void removeStatic(btCollisionObject& object);

  // Bodies (kinematic or dynamic) join the dynamics world with the filter of
  // their kind. Switching kind means removing and adding again.
  void addBody(btRigidBody& body, Motion motion, bool trigger);
  void removeBody(btRigidBody& body);

  // One step of `dt` seconds.
  void step(float dt);

  // Fills `out` with the sorted, unique pairs whose shapes touch after the last
  // step. Bullet keeps a pair as soon as the bounding boxes overlap, so a pair
  // counts only when a contact point has a distance of at most the pair's
  // threshold: 0 for pairs that involve a trigger; for solid pairs `solidBegin`
  // when they were not touching before and `solidKeep` while they were (a
  // resting contact hovers around zero, and the margin keeps it from flickering).
  // `wasTouching` is last step's list.
  void touchingPairs(const std::vector<PairKey>& wasTouching, std::vector<PairKey>& out) const;

  static constexpr float kSolidBegin = 0.005f;
  static constexpr float kSolidKeep = 0.02f;

 private:
  // Bullet's default pools hold 4096 contact manifolds and 4096 pair
  // algorithms, and setting them up costs more than a short level's physics;
  // a level has a few dozen touching pairs at once, and past the pool Bullet
  // takes memory from the heap, with the same results.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  btDefaultCollisionConfiguration config_{poolSizes()};
  // Bullet's own sphere-against-box test, far cheaper than the general convex
  // one it uses by default for that pair (rollers on ramps and walls).
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox_, boxSphere_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
};

}  // namespace bg::physics
