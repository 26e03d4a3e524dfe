#pragma once
// The ray tests that castSolidRay and SolidRayArea share, so that both find
// the same hit to the last bit. Internal to the physics package.
#include <btBulletCollisionCommon.h>

#include "platform/physics/solid_ray.h"

namespace bg::physics::detail {

// A compound with more parts than this is walked through its tree of part
// bounds; one with fewer is tried part by part.
constexpr int kFewParts = 8;

// Whether a solid ray tests the object behind `proxy`: its collision groups
// meet the ray's, it answers contacts, and it is not the one the ray ignores.
bool takesSolidRay(const btBroadphaseProxy& proxy, const btCollisionObject* ignore);

// Tests `shape` placed at `pose`; keeps the hit in `best` when it is closer.
void testShape(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
               const btVector3& from, const btVector3& to, RayHit& best);

// The same for a shape that is not a compound, whose pose's inverse is at hand.
void testPlaced(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                const btTransform& inverse, const btVector3& from, const btVector3& to, RayHit& best);

// A segment set up the way Bullet's tree walks set up their rays, so that a
// box it passes is exactly a node those walks would enter.
struct TreeRay {
  TreeRay(const btVector3& from, const btVector3& to);
  // Whether the segment meets the box; `entry` is where it enters, as a
  // distance from `from` (negative when it starts inside).
  bool passes(const btVector3& lo, const btVector3& hi, btScalar& entry) const;
  // Whether a shape inside a box entered at `entry` may still hold a hit at
  // a fraction of at most `fraction` of the segment: one entered farther than
  // the best hit so far, by more than `slack` for rounding, can neither beat
  // it nor tie with it.
  bool mayBeat(btScalar entry, btScalar fraction, btScalar slack) const {
    return entry <= fraction * lambdaMax + slack;
  }

  btVector3 from, inverseDir;
  unsigned signs[3];
  btScalar lambdaMax;
};

}  // namespace bg::physics::detail
