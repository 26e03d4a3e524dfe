#include "platform/vehicle/drive_model.h"

#include <algorithm>
#include <cmath>

namespace bg::vehicle {

namespace {
// The engine force fades out over the last few per cent below the top speed.
constexpr float kGovernorBand = 0.05f;
// Below this speed with no throttle the bus counts as standing.
constexpr float kRestSpeed = 0.5f;
// The engine's drag is felt with the throttle closed; it is gone once the
// pedal is this far down.
constexpr float kEngineDragPedal = 0.1f;
// Steering stays at its full limit up to this speed, then softens.
constexpr float kFullSteerSpeed = 10 / 3.6f;
// The over-run drag comes in over this share of the top speed past it, so the
// bus settles at its top speed without a jolt.
constexpr float kOverrunBand = 0.05f;

float governor(float headroom, float limit) {
  return limit <= 0 ? 0 : std::clamp(headroom / (kGovernorBand * limit), 0.0f, 1.0f);
}
}  // namespace

DriveOutput computeDrive(const DriveSettings& s, const DriveInputs& in, float speed) {
  DriveOutput out;
  const float throttle = std::clamp(in.throttle, -1.0f, 1.0f);
  if (throttle > 0)
    out.driveForce = throttle * s.engineForce * governor(s.topSpeed - speed, s.topSpeed);
  else if (throttle < 0)
    out.driveForce = throttle * s.engineForce * governor(s.reverseSpeed + speed, s.reverseSpeed);
  out.brakeForce = std::clamp(in.brake, 0.0f, 1.0f) * s.brakeForce;
  // Standing with no throttle: the holding brake keeps the bus from rolling.
  if (std::fabs(throttle) < 0.01f && std::fabs(speed) < kRestSpeed)
    out.brakeForce = std::max(out.brakeForce, s.holdBrake * s.brakeForce);
  // Wheels locked by the handbrake pass no drive to the road.
  out.handbrakeForce = std::clamp(in.handbrake, 0.0f, 1.0f) * s.brakeForce;
  out.driveForce *= 1 - std::clamp(in.handbrake, 0.0f, 1.0f);
  return out;
}

float resistance(const DriveSettings& s, float throttle, float speed, bool engineRunning, float weightOnGround,
                 float groundShare) {
  const float moving = std::fabs(speed);
  if (moving <= 0) return 0;
  float force = std::max(s.rollingResistance, 0.0f) * std::max(weightOnGround, 0.0f);
  if (engineRunning) {
    const float closed = 1 - std::clamp(std::fabs(throttle) / kEngineDragPedal, 0.0f, 1.0f);
    const float fade = s.engineBrakingFull <= 0 ? 1 : std::min(moving / s.engineBrakingFull, 1.0f);
    force += closed * fade * std::max(s.engineBraking, 0.0f) * std::clamp(groundShare, 0.0f, 1.0f);
  }
  return force;
}

float dragForce(const DriveSettings& s, float speed, float groundShare) {
  const float moving = std::fabs(speed);
  float force = std::max(s.airDrag, 0.0f) * moving * moving;
  const float band = kOverrunBand * s.topSpeed;
  if (band > 0 && moving > s.topSpeed) {
    const float onset = std::min((moving - s.topSpeed) / band, 1.0f);
    force += onset * std::max(s.overrunDrag, 0.0f) * moving * moving * std::clamp(groundShare, 0.0f, 1.0f);
  }
  return force;
}

float steerTowards(const DriveSettings& s, float steerInput, float speed, float angle, float dt) {
  const float over = std::max(0.0f, std::fabs(speed) - kFullSteerSpeed);
  const float span = std::max(s.topSpeed - kFullSteerSpeed, 0.1f);
  const float share = 1 - (1 - s.steerAtTopSpeed) * std::clamp(over / span, 0.0f, 1.0f);
  const float target = std::clamp(steerInput, -1.0f, 1.0f) * s.steerLimit * share;
  const float step = s.steerSpeed * dt;
  return angle + std::clamp(target - angle, -step, step);
}

}  // namespace bg::vehicle
