#pragma once
// The drivable bus: a raycast vehicle on the object's rigid body. The object
// needs a dynamic Rigidbody (the bus's mass) and its solid colliders (the
// body); the wheels, suspension and drive come from the fields below. While
// the body is kinematic or frozen the wheels do nothing to it.
//
// Engine starts and stops are reported through EngineEvents: a start by the
// toggle, a direct start, and every stop; each is traced ("engine").
#include <memory>

#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/list.h"
#include "platform/physics/physics_system.h"
#include "platform/vehicle/drive_model.h"

namespace bg {

namespace vehicle {
class WheelRig;
}

class BusVehicle : public Component, private physics::StepListener, private physics::BodyAttachment {
  BG_COMPONENT(BusVehicle)
 public:
  // The player-control object: inputs act only while it is active in the
  // hierarchy. Left unset, the inputs always act; set to an object that is
  // gone, they never do.
  Ref<GameObject> controls;

  // Wheels: suspension mounts in the bus's frame (in front of the centre they
  // steer, behind it they drive). Empty: the four wheels of a 12 m bus.
  List<Vec3> wheels;
  float wheelRadius = 0.5f;
  float suspensionRestLength = 0.4f;
  float suspensionTravel = 0.25f;
  float suspensionStiffness = 30;
  float suspensionCompression = 3;
  float suspensionRelaxation = 4;
  float wheelFriction = 1.2f;
  float rollInfluence = 0.2f;
  // Drive.
  float engineForce = 14000;    // N
  float brakeForce = 50000;     // N
  float holdBrake = 0.3f;       // share of brakeForce holding the bus at rest
  float topSpeedKmh = 55;
  float reverseSpeedKmh = 15;
  float steerLimit = 32;        // degrees
  float steerAtTopSpeed = 0.3f; // share of steerLimit left at top speed
  float steerSpeed = 60;        // degrees per second
  // What slows a bus left to roll: tyres (a share of its weight) and, with the
  // engine running, the engine's drag at a closed throttle, fading out below
  // engineBrakingFullKmh so the bus can still creep on a light throttle.
  float rollingResistance = 0.015f;
  float engineBraking = 9000;   // N
  float engineBrakingFullKmh = 10;
  // Drag growing with the square of the speed (N per (m/s)^2): the air's,
  // always, and past the top speed the over-run drag through the wheels, so
  // a bus thrown beyond its top speed (a speed pad) falls back to it.
  float airDrag = 4;
  float overrunDrag = 60;

  // Held driving inputs, each from -1 to 1 (brake and handbrake from 0 to 1).
  void setInputs(float throttle, float brake, float steer, float handbrake = 0);
  // The inputs held now (as set, after clamping).
  const vehicle::DriveInputs& inputs() const { return inputs_; }

  bool engineRunning() const { return engineRunning_; }
  // The dashboard button: starts a stopped engine (startedByToggle) or stops a
  // running one (stopped).
  void ToggleEngine();
  // Direct start (startedDirectly); does nothing when already running.
  void StartEngine();
  // Stops a running engine (stopped).
  void StopEngine();

  // Speed along the bus's forward direction, m/s (negative when reversing).
  float forwardSpeed() const;
  // Whether the inputs act now (see `controls`).
  bool controlsActive() const;
  // Current steering angle of the front wheels, degrees (positive to the right).
  float steeringAngle() const { return steerAngle_; }
  // Wheels touching the ground after the last step.
  int wheelsOnGround() const;

  // The bus of the running scene: the first live BusVehicle, or nullptr.
  static BusVehicle* current();

  BusVehicle();
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ~BusVehicle() override;

  static void Reflect(TypeBuilder<BusVehicle>& t);

 private:
  void beforePhysicsStep(float dt) override;
  void bodyLeaving() override;
  vehicle::DriveSettings driveSettings() const;
  void buildRig(btRigidBody& body);
  void applyResistance(btRigidBody& body, const vehicle::DriveSettings& s, float throttle, float speed, float dt);
  void applyDrag(btRigidBody& body, const vehicle::DriveSettings& s, float dt);
  void setRunning(bool on);

  bool engineRunning_ = false;
  vehicle::DriveInputs inputs_;
  float steerAngle_ = 0;
  physics::PhysicsSystem* system_ = nullptr;
  std::unique_ptr<vehicle::WheelRig> rig_;
};

}  // namespace bg
