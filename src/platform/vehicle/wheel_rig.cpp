#include "platform/vehicle/wheel_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"
#include "platform/physics/solid_ray.h"

namespace bg::vehicle {

// Wheel rays: the closest solid hit that is not the bus itself.
class WheelRig::SolidRaycaster : public btVehicleRaycaster {
 public:
  SolidRaycaster(btDynamicsWorld& world, const btCollisionObject& self) : world_(world), self_(self) {}

  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
    const physics::RayHit hit = physics::castSolidRay(world_, from, to, &self_);
    if (!hit.object) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    // The vehicle only tests the result for null; it treats the ground as fixed.
    return const_cast<btCollisionObject*>(hit.object);
  }

 private:
  btDynamicsWorld& world_;
  const btCollisionObject& self_;
};

// Updates only while the chassis is awake and driven by physics: a sleeping or
// kinematic body takes no impulses, and a kinematic one has no finite mass to
// size the suspension by.
class WheelRig::Vehicle : public btRaycastVehicle {
 public:
  using btRaycastVehicle::btRaycastVehicle;
  void updateAction(btCollisionWorld*, btScalar step) override {
    btRigidBody* body = getRigidBody();
    if (body->isActive() && body->getInvMass() > 0) updateVehicle(step);
  }
};

WheelRig::WheelRig(btDynamicsWorld& world, btRigidBody& chassis, const WheelSettings& s)
    : world_(world), chassis_(chassis) {
  raycaster_ = std::make_unique<SolidRaycaster>(world, chassis);
  btRaycastVehicle::btVehicleTuning tuning;
  vehicle_ = std::make_unique<Vehicle>(tuning, &chassis, raycaster_.get());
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

int WheelRig::wheelsOnGround() const {
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
  return n;
}

}  // namespace bg::vehicle
