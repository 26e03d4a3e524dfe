#pragma once
// A ray that sees solid shapes only: the closest solid surface along a segment,
// skipping trigger volumes and one object to ignore (the caster itself). Boxes
// and spheres, alone or inside compounds, are tested exactly here: Bullet's own
// ray test against a box works by iterating towards the surface and misses now
// and then on boxes a few hundred metres long, which a road is.
#include <btBulletCollisionCommon.h>

#include <vector>

struct btDbvtNode;
struct btDbvtBroadphase;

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

// Many solid rays cast over one small area while nothing moves (a vehicle's
// wheels within one physics step). Walking the broadphase's trees once for the
// area, instead of once a ray, leaves each ray a short list to test; the list
// keeps the walk's order and its bounds, so every ray gets exactly the hit
// castSolidRay would give, ties included.
class SolidRayArea {
 public:
  // Rays of the area see what castSolidRay(world, ..., ignore) would see.
  // The world must use Bullet's tree broadphase; with another one every ray is
  // cast the plain way.
  SolidRayArea(const btCollisionWorld& world, const btCollisionObject* ignore);

  // Gathers what the rays inside the box lo..hi may meet. Until the next
  // gather() or forget(), nothing in the world may move, come or go.
  void gather(const btVector3& lo, const btVector3& hi);
  // Drops what was gathered: every ray is cast the plain way.
  void forget();

  // The same as castSolidRay for this area's world and ignored object. A ray
  // that is not wholly inside the gathered box is cast the plain way.
  RayHit cast(const btVector3& from, const btVector3& to) const;

  // How many rays since construction were answered from the gathered list
  // and how many the plain way (for tests and benchmarks).
  long gatheredRays() const { return gatheredRays_; }
  long plainRays() const { return plainRays_; }

 private:
  // A part of a compound that rays in the area may reach.
  struct Part {
    btVector3 lo, hi;  // its bounds in the compound's frame
    int child;
  };
  // A compound's part placed in the world, worked out on a ray's first use.
  struct PartPose {
    bool posed = false;
    bool bounded = false;  // `lo` and `hi` hold the part's bounds in the compound's frame
    btTransform pose, inverse;
    btVector3 lo, hi;
  };
  // What stays true of a compound from one gather to the next while it stays
  // as it was (same broadphase entry, shape, parts and pose): its inverse pose
  // and its parts' poses and bounds.
  struct Compound {
    int proxy;  // the broadphase entry's unique id
    const btCollisionShape* shape;
    int revision;  // the compound's count of changes to its parts
    btTransform pose, inverse;
    long usedAt;  // the gather that last used it
    std::vector<PartPose> parts;
  };
  // One object of the broadphase the area reaches, with its broadphase bounds.
  struct Candidate {
    btVector3 lo, hi;
    const btCollisionObject* object;
    int proxy;
    bool inverted;
    btTransform inverse;       // of a shape that is not a compound
    int compound;              // into compounds_, once a ray reached it; -1 before
    int firstPart, partCount;  // into parts_
  };
  void test(Candidate& c, const btVector3& from, const btVector3& to, btScalar slack, RayHit& best) const;
  int compoundOf(const Candidate& c) const;
  void findParts(Candidate& c, Compound& k) const;

  const btCollisionWorld& world_;
  const btCollisionObject* ignore_;
  const btDbvtBroadphase* broadphase_;  // nullptr: another kind, every ray cast the plain way
  bool gathered_ = false;
  btVector3 lo_{0, 0, 0}, hi_{0, 0, 0};
  // Mutable: the lists fill in lazily while rays are cast.
  mutable std::vector<Candidate> candidates_;
  mutable std::vector<Compound> compounds_;
  mutable std::vector<Part> parts_;
  long gathers_ = 0;
  mutable std::vector<const btDbvtNode*> stack_;  // for the tree walks, kept to save its memory
  mutable long gatheredRays_ = 0, plainRays_ = 0;
};

}  // namespace bg::physics
