#include "platform/vehicle/wheel_rig.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/bullet_math.h"
#include "platform/physics/solid_ray.h"
#include "platform/physics/surfaces.h"

namespace bg::vehicle {

// Wheel rays: the closest solid hit that is not the bus itself. Each hit's
// surface is kept by the ray's start (the wheel's mount), since Bullet hands
// the vehicle a fixed stand-in body for whatever a wheel touches.
//
// A step's rays all fall under the bus, so what they may meet is gathered
// once a step for the box around them (a town's road pieces are large, and a
// walk of the whole broadphase per wheel cost more than the rest of the step).
class WheelRig::SolidRaycaster : public btVehicleRaycaster {
 public:
  SolidRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : area_(world, &self) {}

  // Gathers for this step's rays, which lie inside lo..hi; forgets at the step's end.
  void beginStep(const btVector3& lo, const btVector3& hi) {
    hits_.clear();
    area_.gather(lo, hi);
  }
  void endStep() { area_.forget(); }

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    const physics::RayHit hit = area_.cast(from, to);
    if (!hit.object) return nullptr;
    hits_.push_back({from, hit.surface});
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // The vehicle only tests the result for null; it treats the ground as fixed.
    return const_cast<btCollisionObject*>(hit.object);
  }

  // The surface under the ray cast from `from` this step, -1 for none.
  int surfaceFrom(const btVector3& from) const {
    for (const Hit& h : hits_)
      if (h.from == from) return h.surface;
    return -1;
  }
  const physics::SolidRayArea& area() const { return area_; }

 private:
  struct Hit {
    btVector3 from;
    int surface;
  };
  std::vector<Hit> hits_;
  physics::SolidRayArea area_;
};

// Updates only while the chassis is awake and driven by physics: a sleeping or
// kinematic body takes no impulses, and a kinematic one has no finite mass to
// size the suspension by.
//
// Between the wheels' rays and their friction it sets each wheel's grip from
// the surface its ray hit, and keeps that surface for the rolling resistance.
class WheelRig::Vehicle : public btRaycastVehicle {
 public:
  Vehicle(const btVehicleTuning& tuning, btRigidBody* chassis, SolidRaycaster* rays, float friction)
      : btRaycastVehicle(tuning, chassis, rays), rays_(rays), friction_(friction) {}

  void updateAction(btCollisionWorld*, btScalar step) override {
    btRigidBody* body = getRigidBody();
    if (!body->isActive() || body->getInvMass() <= 0) return;
    // Each wheel's ray runs from its mount, placed by the chassis pose, along
    // the suspension for its rest length and the wheel's radius (as
    // btRaycastVehicle::rayCast casts it); the box takes all of them in.
    const btTransform& chassis = getChassisWorldTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < getNumWheels(); ++i) {
      const btWheelInfo& w = getWheelInfo(i);
      const btVector3 mount = chassis * w.m_chassisConnectionPointCS;
      const btScalar reach = w.getSuspensionRestLength() + w.m_wheelsRadius + kRaySlack;
      lo.setMin(mount - btVector3(reach, reach, reach));
      hi.setMax(mount + btVector3(reach, reach, reach));
    }
    rays_->beginStep(lo, hi);
    updateVehicle(step);
    rays_->endStep();
  }

  void updateFriction(btScalar step) override {
    const auto& table = physics::SurfaceTable::instance();
    surfaces_.resize(size_t(getNumWheels()));
    for (int i = 0; i < getNumWheels(); ++i) {
      btWheelInfo& w = getWheelInfo(i);
      const int surface = w.m_raycastInfo.m_isInContact ? rays_->surfaceFrom(w.m_raycastInfo.m_hardPointWS) : -1;
      surfaces_[size_t(i)] = surface;
      if (w.m_raycastInfo.m_isInContact) w.m_frictionSlip = friction_ * table.at(surface).grip;
    }
    btRaycastVehicle::updateFriction(step);
  }

  // Surface index per wheel from the last step, -1 for a wheel in the air.
  const std::vector<int>& surfaces() const { return surfaces_; }

 private:
  // Room around the wheels' rays in the gathered box: a ray that ends up
  // outside it (the chassis read another way) is still right, only cast the
  // slow way.
  static constexpr btScalar kRaySlack = 0.1f;
  SolidRaycaster* rays_;
  float friction_;
  std::vector<int> surfaces_;
};

WheelRig::WheelRig(btDynamicsWorld& world, btRigidBody& chassis, const WheelSettings& s)
    : world_(world), chassis_(chassis) {
  raycaster_ = std::make_unique<SolidRaycaster>(world, chassis);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<Vehicle>(tuning, &chassis, raycaster_.get(), s.friction);
  vehicle_->setCoordinateSystem(0, 1, 2);  // X right, Y up, Z forward
  for (const Vec3& p : s.positions) {
    const bool front = p.z > 0;
    btWheelInfo& w = vehicle_->addWheel(physics::toBt(p), btVector3(0, -1, 0), btVector3(-1, 0, 0), s.restLength,
                                        s.radius, tuning, front);
    w.m_suspensionStiffness = s.stiffness;
    w.m_wheelsDampingCompression = s.compression;
    w.m_wheelsDampingRelaxation = s.relaxation;
    w.m_frictionSlip = s.friction;
    w.m_rollInfluence = s.rollInfluence;
    w.m_maxSuspensionTravelCm = s.travel * 100;
    front_.push_back(front);
  }
  vehicle_->resetSuspension();
  world_.addAction(vehicle_.get());
}

WheelRig::~WheelRig() { world_.removeAction(vehicle_.get()); }

void WheelRig::apply(const DriveOutput& out, float steer, float dt) {
  const int n = vehicle_->getNumWheels();
  const int driven = int(std::count(front_.begin(), front_.end(), false));
  const float angle = steer * float(M_PI) / 180;  // a positive angle turns towards +X
  // The suspension limit follows the body's mass, which content may change
  // (and which a body that started kinematic did not have yet).
  const float maxForce = chassis_.getInvMass() > 0 ? 40 / chassis_.getInvMass() : 0;
  for (int i = 0; i < n; ++i) {
    if (maxForce > 0) vehicle_->getWheelInfo(i).m_maxSuspensionForce = maxForce;
    const bool front = front_[size_t(i)];
    vehicle_->applyEngineForce(front || driven == 0 ? 0 : out.driveForce / driven, i);
    float brake = out.brakeForce / n;
    if (!front && driven > 0) brake = std::max(brake, out.handbrakeForce / driven);
    // Bullet's brake is the most impulse the wheel may take in one step.
    vehicle_->setBrake(brake * dt, i);
    vehicle_->setSteeringValue(front ? angle : 0, i);
  }
}

float WheelRig::groundRollingResistance() const {
  const auto& table = physics::SurfaceTable::instance();
  float sum = 0;
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    if (!vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) continue;
    const auto& s = vehicle_->surfaces();
    sum += table.at(size_t(i) < s.size() ? s[size_t(i)] : -1).rollingResistance;
    ++n;
  }
  return n > 0 ? sum / float(n) : 0;
}

int WheelRig::wheelsOnGround() const {
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
  return n;
}

}  // namespace bg::vehicle
