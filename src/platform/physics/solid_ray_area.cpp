#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/solid_ray.h"
#include "platform/physics/solid_ray_tests.h"

namespace bg::physics {

namespace {

// Room around the gathered box, far more than a bound's rounding, so that a
// node a ray inside the box enters is always one the box meets.
constexpr btScalar kPad = 0.05f;

// How far a hit's distance along a ray may be off from its box's entry by
// rounding, per metre of the coordinates involved: about a hundred times a
// float's precision.
constexpr btScalar kRounding = 1e-5f;

// Every leaf of `root` whose bounds meet `box`, in the order Bullet's ray
// walks reach them (the second child's side first). Keeping that order keeps
// which of two equally near hits a ray reports.
template <class F>
void eachLeafIn(const btDbvtNode* root, const btDbvtVolume& box, std::vector<const btDbvtNode*>& stack, F&& f) {
  if (!root) return;
  stack.clear();
  stack.push_back(root);
  while (!stack.empty()) {
    const btDbvtNode* node = stack.back();
    stack.pop_back();
    if (!Intersect(node->volume, box)) continue;
    if (node->isinternal()) {
      stack.push_back(node->childs[0]);
      stack.push_back(node->childs[1]);
    } else {
      f(node);
    }
  }
}

bool wantsRay(const btBroadphaseProxy& proxy) {
  return (proxy.m_collisionFilterGroup & solidRayMask()) != 0 &&
         (solidRayGroup() & proxy.m_collisionFilterMask) != 0;
}

}  // namespace

SolidRayArea::SolidRayArea(const btCollisionWorld& world, const btCollisionObject* ignore)
    : world_(world), ignore_(ignore), broadphase_(dynamic_cast<const btDbvtBroadphase*>(world.getBroadphase())) {}

void SolidRayArea::forget() {
  gathered_ = false;
  candidates_.clear();
  parts_.clear();
}

void SolidRayArea::gather(const btVector3& lo, const btVector3& hi) {
  forget();
  if (!broadphase_) return;
  lo_ = lo;
  hi_ = hi;
  const btVector3 pad(kPad, kPad, kPad);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo - pad, hi + pad);
  // The moving objects' tree first, then the resting ones', as a ray walks them.
  for (const btDbvt& set : broadphase_->m_sets)
    eachLeafIn(set.m_root, box, stack_, [&](const btDbvtNode* leaf) {
      const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
      if (!wantsRay(*proxy)) return;
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object == ignore_ || !object->hasContactResponse()) return;
      candidates_.push_back({leaf->volume.Mins(), leaf->volume.Maxs(), object, false, false,
                             btTransform::getIdentity(), 0, 0});
    });
  gathered_ = true;
}

RayHit SolidRayArea::cast(const btVector3& from, const btVector3& to) const {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const bool inside = gathered_ && lo.x() >= lo_.x() && lo.y() >= lo_.y() && lo.z() >= lo_.z() &&
                      hi.x() <= hi_.x() && hi.y() <= hi_.y() && hi.z() <= hi_.z();
  if (!inside) {
    ++plainRays_;
    return castSolidRay(world_, from, to, ignore_);
  }
  ++gatheredRays_;
  const detail::TreeRay ray(from, to);
  const btScalar slack =
      kRounding * (1 + ray.lambdaMax + std::max({std::fabs(from.x()), std::fabs(from.y()), std::fabs(from.z())}));
  RayHit best;
  btScalar entry;
  for (Candidate& c : candidates_)
    if (ray.passes(c.lo, c.hi, entry)) test(c, from, to, slack, best);
  return best;
}

void SolidRayArea::test(Candidate& c, const btVector3& from, const btVector3& to, btScalar slack,
                        RayHit& best) const {
  const btCollisionObject& object = *c.object;
  const btCollisionShape& shape = *object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  if (!c.inverted) {
    c.inverse = pose.inverse();
    c.inverted = true;
  }
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    detail::testPlaced(object, shape, pose, c.inverse, from, to, best);
    return;
  }
  // As detail::testShape walks a compound, with the parts near the area
  // found once and each part's pose worked out once.
  if (!c.partsGathered) gatherParts(c);
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  const auto tryPart = [&](Part& p) {
    const btCollisionShape& child = *compound.getChildShape(p.child);
    if (child.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      detail::testShape(object, child, pose * compound.getChildTransform(p.child), from, to, best);
      return;
    }
    if (!p.posed) {
      p.pose = pose * compound.getChildTransform(p.child);
      p.inverse = p.pose.inverse();
      p.posed = true;
    }
    detail::testPlaced(object, child, p.pose, p.inverse, from, to, best);
  };
  // A part's bounds, in the compound's own frame, hold the part whatever the
  // compound's pose: a ray that misses them, or enters them beyond the best
  // hit, cannot get a hit from the part that counts.
  const btVector3 localFrom = c.inverse * from;
  const btVector3 localDir = c.inverse.getBasis() * (to - from);
  const detail::TreeRay local(localFrom, localFrom + localDir);
  Part* parts = parts_.data() + c.firstPart;
  btScalar entry;
  for (int i = 0; i < c.partCount; ++i)
    if (local.passes(parts[i].lo, parts[i].hi, entry) && local.mayBeat(entry, best.fraction, slack))
      tryPart(parts[i]);
}

void SolidRayArea::gatherParts(Candidate& c) const {
  const auto& compound = static_cast<const btCompoundShape&>(*c.object->getCollisionShape());
  c.partsGathered = true;
  c.firstPart = int(parts_.size());
  // The area's box seen from the compound: the bounds of the box turned into its frame.
  const btVector3 pad(kPad, kPad, kPad);
  const btVector3 centre = (lo_ + hi_) * 0.5f, extent = (hi_ - lo_) * 0.5f;
  const btMatrix3x3& basis = c.inverse.getBasis();
  const btVector3 localExtent(basis[0].absolute().dot(extent), basis[1].absolute().dot(extent),
                              basis[2].absolute().dot(extent));
  const btDbvtVolume box = btDbvtVolume::FromCE(c.inverse * centre, localExtent + pad);
  const auto add = [&](const btVector3& lo, const btVector3& hi, int child) {
    parts_.push_back({lo, hi, child, false, btTransform::getIdentity(), btTransform::getIdentity()});
  };
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (tree && tree->m_root && compound.getNumChildShapes() > detail::kFewParts) {
    // In the order of the tree walk a ray would make, bounds as the tree has them.
    eachLeafIn(tree->m_root, box, stack_,
               [&](const btDbvtNode* leaf) { add(leaf->volume.Mins(), leaf->volume.Maxs(), leaf->dataAsInt); });
  } else {
    // One by one in order, as a ray tries them; each with bounds of its own,
    // worked out as the compound's tree would (plus room for rounding).
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      btVector3 lo, hi;
      compound.getChildShape(i)->getAabb(compound.getChildTransform(i), lo, hi);
      lo -= pad;
      hi += pad;
      if (Intersect(btDbvtVolume::FromMM(lo, hi), box)) add(lo, hi, i);
    }
  }
  c.partCount = int(parts_.size()) - c.firstPart;
}

}  // namespace bg::physics
