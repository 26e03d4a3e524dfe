#pragma once
// A ray that sees solid shapes only: the closest solid surface along a segment,
// skipping trigger volumes and one object to ignore (the caster itself). Boxes
// and spheres, alone or inside compounds, are tested exactly here: Bullet's own
// ray test against a box works by iterating towards the surface and misses now
// and then on boxes a few hundred metres long, which a road is.
#include <btBulletCollisionCommon.h>

namespace bg::physics {

struct RayHit {
  const btCollisionObject* object = nullptr;  // nullptr: nothing hit
  float fraction = 1;                         // along the segment, 0 to 1
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
  // The surface table's index of what was hit: the hit part's own (a collider
  // of parts), else the object's.
  int surface = 0;
};

RayHit castSolidRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    const btCollisionObject* ignore);

}  // namespace bg::physics
