/*
 * Finds the nearest solid surface along a segment by letting Bullet's broadphase propose objects
 * and doing the shape tests here. castSolidRay runs a Collector through the world's rayTest; its
 * needsCollision filters each proxy, hands the shape to testShape and then declines it. testShape
 * unfolds compounds into placed children, and testPlaced intersects one child in its own frame.
 * All of them share one RayHit, replaced only by a strictly smaller fraction, so the first of two
 * equal hits stays.
 */
#include "platform/physics/solid_ray.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "platform/physics/physics_world.h"
#include "platform/physics/solid_ray_tests.h"

namespace bg::physics {

namespace {

// A ray in the frame of the shape under test. Its points are from + t * dir with t in 0..1, and as
// poses only rotate and move, t is the same fraction in the world.
struct Segment {
  btVector3 from, dir;  // dir spans the whole segment
};

// Entry of the segment into an axis-aligned box centred at the origin. A
// segment that starts inside does not hit it, as with Bullet's own rays.
bool hitBox(const Segment& s, const btVector3& half, float& fraction, btVector3& normal) {
  // Narrows the interval [enter, exit] by one pair of faces at a time. With half 1, from.x = -5
  // and dir.x = 10, X gives 0.4 to 0.6, so the hit is at 0.4 with normal -X. Starting from 0 and 1
  // rejects boxes behind the start or past the end.
  float enter = 0, exit = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    const float o = s.from[i], d = s.dir[i];
    // Parallel to these faces: dividing would blow up, and the axis can only rule the box out, not
    // narrow the interval.
    if (std::fabs(d) < 1e-12f) {
      if (o < -half[i] || o > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - o) / d, t1 = (half[i] - o) / d;
    float faceSign = -1;  // entering through the low face
    if (t0 > t1) {
      std::swap(t0, t1);
      faceSign = 1;
    }
    // The last face pair to be entered is the one the ray hits, so its axis and sign give the
    // normal.
    if (t0 > enter) {
      enter = t0;
      axis = i;
      sign = faceSign;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (axis < 0) return false;  // started inside
  fraction = enter;
  normal = btVector3(0, 0, 0);
  normal[axis] = sign;
  return true;
}

bool hitSphere(const Segment& s, float radius, float& fraction, btVector3& normal) {
  // Solves |from + t * dir| = radius as a quadratic in t. From x = -5 with dir.x = 10 and radius
  // 1: a = 100, b = -100, c = 24, disc = 400, so t = 0.4.
  const float a = s.dir.length2();
  const float b = 2 * s.from.dot(s.dir);
  const float c = s.from.length2() - radius * radius;
  // A start exactly on the surface counts as inside, and a zero-length segment leaves before the
  // division by a.
  if (c <= 0 || a <= 0) return false;  // started inside
  const float disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  // The smaller root is where the ray enters; the larger is where it leaves.
  const float t = (-b - std::sqrt(disc)) / (2 * a);
  if (t < 0 || t > 1) return false;
  fraction = t;
  normal = (s.from + s.dir * t).normalized();
  return true;
}

int surfaceOf(const btCollisionObject& object, const btCollisionShape& shape) {
  // Bullet's default user index is -1, so a shape without its own surface falls back to the
  // object's.
  return shape.getUserIndex() >= 0 ? shape.getUserIndex() : object.getUserIndex2();
}

}  // namespace

namespace detail {

void testShape(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
               const btVector3& from, const btVector3& to, RayHit& best) {
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    testPlaced(object, shape, pose, pose.inverse(), from, to, best);
    return;
  }
  const btTransform inv = pose.inverse();
  // The tree's bounds are in the compound's frame, so the walk needs a local ray, while the
  // children are still tested with the world from and to.
  const Segment local{inv * from, inv.getBasis() * (to - from)};
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  const auto child = [&](int i) {
    testShape(object, *compound.getChildShape(i), pose * compound.getChildTransform(i), from, to, best);
  };
  // A road piece holds a hundred boxes: its tree of their bounds finds the
  // few a wheel's ray can meet. A body's few are as quick one by one.
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (tree && tree->m_root && compound.getNumChildShapes() > kFewParts) {
    struct Leaves : btDbvt::ICollide {
      explicit Leaves(const decltype(child)& f) : each(f) {}
      // A leaf of a compound's tree carries the child's index as its data.
      void Process(const btDbvtNode* leaf) override { each(leaf->dataAsInt); }
      const decltype(child)& each;
    } leaves(child);
    btDbvt::rayTest(tree->m_root, local.from, local.from + local.dir, leaves);
    return;
  }
  for (int i = 0; i < compound.getNumChildShapes(); ++i) child(i);
}

void testPlaced(const btCollisionObject& object, const btCollisionShape& shape, const btTransform& pose,
                const btTransform& inv, const btVector3& from, const btVector3& to, RayHit& best) {
  float fraction = 1;
  btVector3 normal;
  bool hit = false;
  // The inverse comes from the caller, so one that keeps it can test many rays without inverting
  // the pose again.
  const Segment local{inv * from, inv.getBasis() * (to - from)};
  switch (shape.getShapeType()) {
    case COMPOUND_SHAPE_PROXYTYPE:
      testShape(object, shape, pose, from, to, best);
      return;
    case BOX_SHAPE_PROXYTYPE:
      // Bullet stores a box's half extents less the margin, so the margin has to be added back to
      // reach the real faces.
      hit = hitBox(local, static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), fraction, normal);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = hitSphere(local, static_cast<const btSphereShape&>(shape).getRadius(), fraction, normal);
      break;
    default: {
      // Small shapes: Bullet's test is good enough.
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to),
                                      const_cast<btCollisionObject*>(&object), &shape, pose, cb);
      // The callback knows nothing of earlier shapes, so its result must still beat the best so
      // far.
      if (cb.hasHit() && cb.m_closestHitFraction < best.fraction) {
        best = {&object, float(cb.m_closestHitFraction), cb.m_hitPointWorld, cb.m_hitNormalWorld.normalized(),
                surfaceOf(object, shape)};
      }
      return;
    }
  }
  // best.fraction starts at 1, so a surface touched exactly at the segment's end is not reported.
  if (hit && fraction < best.fraction) {
    best.object = &object;
    best.fraction = fraction;
    best.point = from.lerp(to, fraction);
    // A normal is a direction, so only the pose's rotation applies to it.
    best.normal = (pose.getBasis() * normal).normalized();
    best.surface = surfaceOf(object, shape);
  }
}

TreeRay::TreeRay(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
  // As btDbvt::rayTest and btCollisionWorld::rayTest set theirs up.
  btVector3 dir = rayTo - rayFrom;
  // With a unit direction, lambdaMax and the entry from passes() are distances, not fractions. A
  // ray from the origin to (0, 0, -10) gets lambdaMax 10 and a Z inverse of -1.
  dir.normalize();
  for (int i = 0; i < 3; ++i) {
    inverseDir[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
    // A sign of 1 makes the high bound the near one on that axis.
    signs[i] = inverseDir[i] < btScalar(0);
  }
  lambdaMax = dir.dot(rayTo - rayFrom);
}

bool TreeRay::passes(const btVector3& lo, const btVector3& hi, btScalar& entry) const {
  const btVector3 bounds[2] = {lo, hi};
  entry = 1;
  // entry receives the distance at which the ray enters the bounds, negative when it starts within
  // them.
  return btRayAabb2(from, inverseDir, signs, bounds, entry, 0, lambdaMax);
}

bool takesSolidRay(const btBroadphaseProxy& proxy, const btCollisionObject* ignore) {
  // Both sides must agree: the object's group must be in the ray's mask, and the ray's group in
  // the object's mask.
  if ((proxy.m_collisionFilterGroup & solidRayMask()) == 0 || (solidRayGroup() & proxy.m_collisionFilterMask) == 0)
    return false;
  const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
  // Trigger volumes are objects without contact response, which is what drops them here.
  return object != ignore && object->hasContactResponse();
}

}  // namespace detail

namespace {

// Walks the broadphase along the ray and tests each candidate itself; Bullet's
// per-object test is skipped by answering "no" to every candidate.
struct Collector : btCollisionWorld::RayResultCallback {
  Collector(const btVector3& from, const btVector3& to, const btCollisionObject* ignore)
      : from(from), to(to), ignore(ignore) {
    m_collisionFilterGroup = solidRayGroup();
    m_collisionFilterMask = solidRayMask();
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!detail::takesSolidRay(*proxy, ignore)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    detail::testShape(*object, *object->getCollisionShape(), object->getWorldTransform(), from, to, best);
    return false;
  }
  // Has to exist because the base declares it pure virtual; needsCollision never lets a result get
  // this far.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }

  btVector3 from, to;
  const btCollisionObject* ignore;
  // Mutable because needsCollision, where the hits are recorded, is const.
  mutable RayHit best;
};

}  // namespace

RayHit castSolidRay(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    const btCollisionObject* ignore) {
  Collector c(from, to, ignore);
  world.rayTest(from, to, c);
  // When nothing was hit this is the default RayHit, with a null object and fraction 1.
  return c.best;
}

}  // namespace bg::physics
