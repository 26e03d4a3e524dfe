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

// Gathers after which a compound not used since is forgotten.
constexpr long kKeepCompounds = 50;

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

bool samePose(const btTransform& a, const btTransform& b) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (a.getBasis()[i][j] != b.getBasis()[i][j]) return false;
  return a.getOrigin().x() == b.getOrigin().x() && a.getOrigin().y() == b.getOrigin().y() &&
         a.getOrigin().z() == b.getOrigin().z();
}

// The bounds of the box lo..hi, grown by `grow`, seen from a frame whose
// inverse pose is `inverse`.
btDbvtVolume boxSeenFrom(const btTransform& inverse, const btVector3& lo, const btVector3& hi, btScalar grow) {
  const btVector3 centre = (lo + hi) * 0.5f, extent = (hi - lo) * 0.5f;
  const btMatrix3x3& basis = inverse.getBasis();
  const btVector3 local(basis[0].absolute().dot(extent), basis[1].absolute().dot(extent),
                        basis[2].absolute().dot(extent));
  return btDbvtVolume::FromCE(inverse * centre, local + btVector3(grow, grow, grow));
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
  ++gathers_;
  compounds_.erase(std::remove_if(compounds_.begin(), compounds_.end(),
                                  [&](const Compound& k) { return k.usedAt + kKeepCompounds < gathers_; }),
                   compounds_.end());
  lo_ = lo;
  hi_ = hi;
  const btVector3 pad(kPad, kPad, kPad);
  const btDbvtVolume box = btDbvtVolume::FromMM(lo - pad, hi + pad);
  // The moving objects' tree first, then the resting ones', as a ray walks them.
  for (const btDbvt& set : broadphase_->m_sets)
    eachLeafIn(set.m_root, box, stack_, [&](const btDbvtNode* leaf) {
      const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
      if (!detail::takesSolidRay(*proxy, ignore_)) return;
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      candidates_.push_back({leaf->volume.Mins(), leaf->volume.Maxs(), object, proxy->m_uniqueId, false,
                             btTransform::getIdentity(), -1, 0, 0});
    });
  gathered_ = true;
}

RayHit SolidRayArea::cast(const btVector3& from, const btVector3& to) const {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  const bool inside = gathered_ && lo.x() >= lo_.x() && lo.y() >= lo_.y() && lo.z() >= lo_.z() && hi.x() <= hi_.x() &&
                      hi.y() <= hi_.y() && hi.z() <= hi_.z();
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

void SolidRayArea::test(Candidate& c, const btVector3& from, const btVector3& to, btScalar slack, RayHit& best) const {
  const btCollisionObject& object = *c.object;
  const btCollisionShape& shape = *object.getCollisionShape();
  if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
    if (!c.inverted) {
      c.inverse = object.getWorldTransform().inverse();
      c.inverted = true;
    }
    detail::testPlaced(object, shape, object.getWorldTransform(), c.inverse, from, to, best);
    return;
  }
  // As detail::testShape walks a compound, with the parts near the area
  // found once a gather, and each part's pose worked out once while the
  // compound stays where it is.
  if (c.compound < 0) {
    c.compound = compoundOf(c);
    findParts(c, compounds_[size_t(c.compound)]);
  }
  Compound& k = compounds_[size_t(c.compound)];
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  const auto tryPart = [&](int i) {
    const btCollisionShape& child = *compound.getChildShape(i);
    if (child.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      detail::testShape(object, child, k.pose * compound.getChildTransform(i), from, to, best);
      return;
    }
    PartPose& p = k.parts[size_t(i)];
    if (!p.posed) {
      p.pose = k.pose * compound.getChildTransform(i);
      p.inverse = p.pose.inverse();
      p.posed = true;
    }
    detail::testPlaced(object, child, p.pose, p.inverse, from, to, best);
  };
  // A part's bounds, in the compound's own frame, hold the part whatever the
  // compound's pose: a ray that misses them, or enters them beyond the best
  // hit, cannot get a hit from the part that counts.
  const btVector3 localFrom = k.inverse * from;
  const btVector3 localDir = k.inverse.getBasis() * (to - from);
  const detail::TreeRay local(localFrom, localFrom + localDir);
  btScalar entry;
  const Part* parts = parts_.data() + c.firstPart;
  for (int i = 0; i < c.partCount; ++i)
    if (local.passes(parts[i].lo, parts[i].hi, entry) && local.mayBeat(entry, best.fraction, slack))
      tryPart(parts[i].child);
}

int SolidRayArea::compoundOf(const Candidate& c) const {
  const auto& compound = static_cast<const btCompoundShape&>(*c.object->getCollisionShape());
  const btTransform& pose = c.object->getWorldTransform();
  size_t i = 0;
  while (i < compounds_.size() && compounds_[i].proxy != c.proxy) ++i;
  if (i == compounds_.size()) compounds_.push_back({c.proxy, nullptr, 0, pose, pose, 0, {}});
  Compound& k = compounds_[i];
  k.usedAt = gathers_;
  if (k.shape != &compound || k.revision != compound.getUpdateRevision() || !samePose(k.pose, pose)) {
    k.shape = &compound;
    k.revision = compound.getUpdateRevision();
    k.pose = pose;
    k.inverse = pose.inverse();
    k.parts.assign(size_t(compound.getNumChildShapes()), PartPose{});
  }
  return int(i);
}

void SolidRayArea::findParts(Candidate& c, Compound& k) const {
  const auto& compound = static_cast<const btCompoundShape&>(*k.shape);
  c.firstPart = int(parts_.size());
  const btDbvtVolume box = boxSeenFrom(k.inverse, lo_, hi_, kPad);
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (tree && tree->m_root && compound.getNumChildShapes() > detail::kFewParts) {
    // In the order of the tree walk a ray would make, bounds as the tree has them.
    eachLeafIn(tree->m_root, box, stack_, [&](const btDbvtNode* leaf) {
      parts_.push_back({leaf->volume.Mins(), leaf->volume.Maxs(), leaf->dataAsInt});
    });
  } else {
    // One by one in order, as a ray tries them; each with bounds of its own,
    // worked out as the compound's tree would (plus room for rounding).
    const btVector3 pad(kPad, kPad, kPad);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      PartPose& p = k.parts[size_t(i)];
      if (!p.bounded) {
        compound.getChildShape(i)->getAabb(compound.getChildTransform(i), p.lo, p.hi);
        p.lo -= pad;
        p.hi += pad;
        p.bounded = true;
      }
      if (Intersect(btDbvtVolume::FromMM(p.lo, p.hi), box)) parts_.push_back({p.lo, p.hi, i});
    }
  }
  c.partCount = int(parts_.size()) - c.firstPart;
}

}  // namespace bg::physics
