#pragma once
// The Bullet side of the bus: a raycast vehicle on the chassis body, whose
// wheels are rays that see solid shapes only (never trigger volumes, never the
// bus itself). The world is Y up and Z forward; wheels in front of the centre
// steer, the others drive.
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/vehicle/drive_model.h"

namespace bg::vehicle {

struct WheelSettings {
  std::vector<Vec3> positions;  // suspension mounts in the bus's frame
  float radius = 0.5f;
  float restLength = 0.4f;     // suspension length at rest, m
  float travel = 0.25f;        // how far it may compress or extend, m
  float stiffness = 30;        // spring per unit of body mass
  float compression = 3;       // damping while compressing
  float relaxation = 4;        // damping while extending
  float friction = 1.2f;       // grip of the tyres on the default ground
  float rollInfluence = 0.2f;  // below 1 keeps the tall body from rolling over
};

class WheelRig {
 public:
  WheelRig(btDynamicsWorld& world, btRigidBody& chassis, const WheelSettings& s);
  ~WheelRig();
  WheelRig(const WheelRig&) = delete;
  WheelRig& operator=(const WheelRig&) = delete;

  btRigidBody& chassis() const { return chassis_; }
  // Forces for the coming step; `steer` in degrees, positive to the right.
  void apply(const DriveOutput& out, float steer, float dt);
  int wheelsOnGround() const;
  // The rolling resistance the ground adds under the wheels that touch it
  // (their mean, from the last step; 0 on the default ground).
  float groundRollingResistance() const;
  int wheelCount() const { return int(front_.size()); }

 private:
  class SolidRaycaster;
  class Vehicle;
  btDynamicsWorld& world_;
  btRigidBody& chassis_;
  std::unique_ptr<SolidRaycaster> raycaster_;
  std::unique_ptr<Vehicle> vehicle_;
  std::vector<bool> front_;
};

}  // namespace bg::vehicle
