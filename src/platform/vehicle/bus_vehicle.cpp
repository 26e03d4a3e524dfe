#include "platform/vehicle/bus_vehicle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/engine_events.h"
#include "platform/vehicle/wheel_rig.h"

namespace bg {

namespace {
// Every bus that woke up, in that order; current() picks the first live one.
std::vector<Ref<BusVehicle>>& knownBuses() {
  static std::vector<Ref<BusVehicle>> buses;
  return buses;
}

// The four wheels of a 12 m bus: 6 m wheelbase, 2.1 m track, mounts 0.3 m
// below the body's centre of mass.
const std::vector<Vec3>& defaultWheels() {
  static const std::vector<Vec3> w{{1.05f, -0.3f, 3.2f}, {-1.05f, -0.3f, 3.2f}, {1.05f, -0.3f, -2.8f},
                                   {-1.05f, -0.3f, -2.8f}};
  return w;
}

// The sleeping test runs after the wheels have pushed the body up against the
// next step's gravity, so a bus at rest still shows g * dt of upward speed.
constexpr float kBusSleepLinear = 0.3f;
constexpr float kBusSleepAngular = 0.1f;

void fire(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

BusVehicle::BusVehicle() = default;

void BusVehicle::Awake() {
  auto& buses = knownBuses();
  std::erase_if(buses, [](const Ref<BusVehicle>& r) { return !r.live(); });
  buses.push_back(refOf(*this));
}

BusVehicle* BusVehicle::current() {
  for (const Ref<BusVehicle>& r : knownBuses())
    if (BusVehicle* b = r.tryGet(); b && !b->destroyed()) return b;
  return nullptr;
}

void BusVehicle::OnEnable() {
  system_ = &physics::PhysicsSystem::of(engine());
  system_->addListener(this);
}

void BusVehicle::OnDisable() {
  if (!system_) return;
  system_->removeListener(this);
  system_->detach(this);
  rig_.reset();
}

BusVehicle::~BusVehicle() {
  if (!system_) return;
  system_->removeListener(this);
  system_->detach(this);
  rig_.reset();
}

void BusVehicle::bodyLeaving() { rig_.reset(); }

void BusVehicle::setInputs(float throttle, float brake, float steer, float handbrake) {
  inputs_ = {std::clamp(throttle, -1.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f), std::clamp(steer, -1.0f, 1.0f),
             std::clamp(handbrake, 0.0f, 1.0f)};
}

void BusVehicle::setRunning(bool on) {
  engineRunning_ = on;
  // Traced before the game hears of it, so the trace shows the cause first.
  if (auto* t = engine().tracer()) t->emit("engine", {{"on", on}});
}

void BusVehicle::ToggleEngine() {
  if (engineRunning_) {
    StopEngine();
    return;
  }
  setRunning(true);
  fire(EngineEvents::instance().startedByToggle);
}

void BusVehicle::StartEngine() {
  if (engineRunning_) return;
  setRunning(true);
  fire(EngineEvents::instance().startedDirectly);
}

void BusVehicle::StopEngine() {
  if (!engineRunning_) return;
  setRunning(false);
  fire(EngineEvents::instance().stopped);
}

bool BusVehicle::controlsActive() const {
  if (controls.handle() == Handle{}) return true;
  const GameObject* c = controls.tryGet();
  return c && c->activeInHierarchy();
}

float BusVehicle::forwardSpeed() const {
  const Rigidbody* rb = gameObject().GetComponent<Rigidbody>().tryGet();
  if (!rb) return 0;
  return glm::dot(rb->velocity(), gameObject().forward());
}

int BusVehicle::wheelsOnGround() const { return rig_ ? rig_->wheelsOnGround() : 0; }

vehicle::DriveSettings BusVehicle::driveSettings() const {
  vehicle::DriveSettings s;
  s.engineForce = engineForce;
  s.brakeForce = brakeForce;
  s.holdBrake = holdBrake;
  s.topSpeed = topSpeedKmh / 3.6f;
  s.reverseSpeed = reverseSpeedKmh / 3.6f;
  s.steerLimit = steerLimit;
  s.steerAtTopSpeed = steerAtTopSpeed;
  s.steerSpeed = steerSpeed;
  s.rollingResistance = rollingResistance;
  s.engineBraking = engineBraking;
  s.engineBrakingFull = engineBrakingFullKmh / 3.6f;
  s.airDrag = airDrag;
  s.overrunDrag = overrunDrag;
  return s;
}

void BusVehicle::buildRig(btRigidBody& body) {
  vehicle::WheelSettings w;
  w.positions.assign(wheels.begin(), wheels.end());
  if (w.positions.empty()) w.positions = defaultWheels();
  w.radius = wheelRadius;
  w.restLength = suspensionRestLength;
  w.travel = suspensionTravel;
  w.stiffness = suspensionStiffness;
  w.compression = suspensionCompression;
  w.relaxation = suspensionRelaxation;
  w.friction = wheelFriction;
  w.rollInfluence = rollInfluence;
  rig_ = std::make_unique<vehicle::WheelRig>(system_->world().dynamics(), body, w);
  system_->attach(*gameObject().GetComponent<Rigidbody>().get(), this);
}

void BusVehicle::beforePhysicsStep(float dt) {
  Rigidbody* rb = gameObject().GetComponent<Rigidbody>().tryGet();
  btRigidBody* body = rb ? system_->rigidOf(*rb) : nullptr;
  if (!body) {
    rig_.reset();
    return;
  }
  if (rig_ && &rig_->chassis() != body) rig_.reset();
  if (!rig_) buildRig(*body);
  body->setSleepingThresholds(kBusSleepLinear, kBusSleepAngular);

  vehicle::DriveInputs in;
  if (controlsActive()) {
    in = inputs_;
    if (!engineRunning_) in.throttle = 0;  // no drive without the engine
  }
  const vehicle::DriveSettings s = driveSettings();
  const float speed = forwardSpeed();
  const float newAngle = vehicle::steerTowards(s, in.steer, speed, steerAngle_, dt);
  // A sleeping bus wakes when it is asked to move.
  if (std::fabs(in.throttle) > 0.001f || std::fabs(newAngle - steerAngle_) > 1e-4f) body->activate(true);
  steerAngle_ = newAngle;
  rig_->apply(vehicle::computeDrive(s, in, speed), steerAngle_, dt);
  applyResistance(*body, s, in.throttle, speed, dt);
  applyDrag(*body, s, dt);
}

// Bullet's wheels roll freely, so the drag of tyres and engine is a force on
// the body against its motion along the bus, cut so that one step brings it at
// most to rest (it never pushes the bus backwards). Below walking pace the
// holding brake takes over.
void BusVehicle::applyResistance(btRigidBody& body, const vehicle::DriveSettings& s, float throttle, float speed,
                                 float dt) {
  if (!body.isActive() || body.getInvMass() <= 0 || dt <= 0 || !rig_) return;
  const int wheelCount = rig_->wheelCount();
  const float share = wheelCount > 0 ? float(rig_->wheelsOnGround()) / float(wheelCount) : 0;
  if (share <= 0) return;
  const float mass = 1 / body.getInvMass();
  const float weight = mass * std::fabs(system_->world().dynamics().getGravity().y()) * share;
  // The ground adds its own rolling resistance to the tyres'.
  vehicle::DriveSettings onGround = s;
  onGround.rollingResistance += rig_->groundRollingResistance();
  float force = vehicle::resistance(onGround, throttle, speed, engineRunning_, weight, share);
  force = std::min(force, mass * std::fabs(speed) / dt);
  if (force <= 0) return;
  const Vec3 along = gameObject().forward() * (speed > 0 ? -force : force);
  body.applyCentralForce(btVector3(along.x, along.y, along.z));
}

// Against the whole motion, in flight too (the air does not need the
// wheels), cut so that one step never reverses the bus.
void BusVehicle::applyDrag(btRigidBody& body, const vehicle::DriveSettings& s, float dt) {
  if (!body.isActive() || body.getInvMass() <= 0 || dt <= 0 || !rig_) return;
  const btVector3 v = body.getLinearVelocity();
  const float moving = v.length();
  if (moving < 1e-3f) return;
  const int wheelCount = rig_->wheelCount();
  const float share = wheelCount > 0 ? float(rig_->wheelsOnGround()) / float(wheelCount) : 0;
  const float mass = 1 / body.getInvMass();
  const float force = std::min(vehicle::dragForce(s, moving, share), mass * moving / dt);
  if (force <= 0) return;
  body.applyCentralForce(v * (-force / moving));
}

void BusVehicle::Reflect(TypeBuilder<BusVehicle>& t) {
  // Limits: what a raycast vehicle can be built from at all, not taste. The
  // upper ends and the floors above zero keep the solver in numbers it can
  // carry (a wheel of 1e-45 m or a roll influence of 3e38 turns it to NaN).
  t.onePerObject()
      .field("controls", &BusVehicle::controls)
      .field("wheels", &BusVehicle::wheels).maxEntries(16)
      .field("wheelRadius", &BusVehicle::wheelRadius).between(0.01, 10)
      .field("suspensionRestLength", &BusVehicle::suspensionRestLength).between(0.01, 10)
      .field("suspensionTravel", &BusVehicle::suspensionTravel).between(0, 10)
      .field("suspensionStiffness", &BusVehicle::suspensionStiffness).between(0.01, 1e4)
      .field("suspensionCompression", &BusVehicle::suspensionCompression).between(0, 1e3)
      .field("suspensionRelaxation", &BusVehicle::suspensionRelaxation).between(0, 1e3)
      .field("wheelFriction", &BusVehicle::wheelFriction).between(0, 1e3)
      .field("rollInfluence", &BusVehicle::rollInfluence).between(-10, 10)
      .field("engineForce", &BusVehicle::engineForce).between(0, 1e8)
      .field("brakeForce", &BusVehicle::brakeForce).between(0, 1e8)
      .field("holdBrake", &BusVehicle::holdBrake).between(0, 1)
      .field("topSpeedKmh", &BusVehicle::topSpeedKmh).above(0).atMost(1000)
      .field("reverseSpeedKmh", &BusVehicle::reverseSpeedKmh).between(0, 1000)
      .field("steerLimit", &BusVehicle::steerLimit).between(0, 90)
      .field("steerAtTopSpeed", &BusVehicle::steerAtTopSpeed).between(0, 1)
      .field("steerSpeed", &BusVehicle::steerSpeed).between(0, 1e4)
      .field("rollingResistance", &BusVehicle::rollingResistance).between(0, 1e3)
      .field("engineBraking", &BusVehicle::engineBraking).between(0, 1e8)
      .field("engineBrakingFullKmh", &BusVehicle::engineBrakingFullKmh).above(0).atMost(1000)
      .field("airDrag", &BusVehicle::airDrag).between(0, 1e6)
      .field("overrunDrag", &BusVehicle::overrunDrag).between(0, 1e6)
      .command("ToggleEngine", &BusVehicle::ToggleEngine)
      .command("StartEngine", &BusVehicle::StartEngine)
      .command("StopEngine", &BusVehicle::StopEngine);
}

}  // namespace bg
