#pragma once
// How the bus turns its driver's inputs into wheel forces: an engine force cut
// back near the top speed (so the bus settles at it instead of creeping past),
// brakes, a holding brake at rest, the resistance that slows a bus left to
// roll (its tyres, and the engine's drag at a closed throttle), the drag that
// grows with the square of the speed (the air, and past the top speed a
// drivetrain turned faster than its governor allows), and steering
// that is softened at speed and turns at a limited rate. Pure arithmetic, so it
// can be reasoned about alone.
namespace bg::vehicle {

struct DriveSettings {
  float engineForce = 14000;   // N, shared by the driven wheels
  float brakeForce = 50000;    // N, shared by all wheels
  float holdBrake = 0.3f;      // share of brakeForce that holds the bus at rest
  float topSpeed = 55 / 3.6f;  // m/s
  float reverseSpeed = 15 / 3.6f;
  float steerLimit = 32;        // degrees at walking pace
  float steerAtTopSpeed = 0.3f; // share of the limit left at top speed
  float steerSpeed = 60;        // degrees per second
  float rollingResistance = 0.015f;    // share of the weight on the wheels
  float engineBraking = 9000;          // N of drag at a closed throttle, engine running
  float engineBrakingFull = 10 / 3.6f; // m/s; slower, the drag fades out (the drivetrain slips at a crawl)
  float airDrag = 4;                   // N per (m/s)^2: a bus's blunt front
  float overrunDrag = 60;              // N per (m/s)^2 past the top speed, through the wheels on the ground
};

struct DriveInputs {
  float throttle = 0;  // -1 (reverse) to 1
  float brake = 0;     // 0 to 1
  float steer = 0;     // -1 (left) to 1 (right)
  float handbrake = 0; // 0 to 1
};

struct DriveOutput {
  float driveForce = 0;      // N in total, negative backwards
  float brakeForce = 0;      // N in total on all wheels
  float handbrakeForce = 0;  // N in total, on the driven wheels only
};

// `speed` is along the bus's forward direction (negative when reversing).
DriveOutput computeDrive(const DriveSettings& s, const DriveInputs& in, float speed);

// The force (N, never negative) that holds back a bus moving at `speed`:
// rolling resistance, `weightOnGround` (N, the weight on the wheels that touch
// the ground) times its coefficient, and, while the engine runs, its drag,
// full at a closed throttle and gone once the pedal is a little way down.
// `groundShare` (0 to 1) is the share of the wheels on the ground: the engine
// slows the bus only through them.
// The caller applies it against the motion, never beyond bringing the bus to rest.
float resistance(const DriveSettings& s, float throttle, float speed, bool engineRunning, float weightOnGround,
                 float groundShare);

// The drag (N, never negative) of a bus moving at `speed` (m/s, any sign)
// that the caller applies against its motion: the air's, airDrag times the
// square of the speed, felt in flight too, and `groundShare` (0 to 1, the
// share of the wheels on the ground) of the over-run drag, which sets in
// just past the top speed and then also grows with the square of the speed,
// so a bus thrown far beyond its top speed falls back to it within seconds
// while normal driving only feels the air.
float dragForce(const DriveSettings& s, float speed, float groundShare);

// Moves the steering angle (degrees) towards what the input asks for at this
// speed, by at most steerSpeed * dt. Returns the new angle.
float steerTowards(const DriveSettings& s, float steerInput, float speed, float angle, float dt);

}  // namespace bg::vehicle
