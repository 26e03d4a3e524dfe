#pragma once
// Vectors and rotations. The world is Y up and Z forward: an object's forward
// direction is its rotation applied to +Z. Euler angles are in degrees and
// compose as yaw (Y), then pitch (X), then roll (Z): q = Ry * Rx * Rz.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bg {

using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kWorldUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

Quat quatFromEuler(const Vec3& degrees);
// Angles in degrees in [0, 360), as an editor shows them.
Vec3 eulerFromQuat(const Quat& q);
// A rotation whose forward axis points along `direction`, with `up` as up.
// Returns identity for a zero direction.
Quat lookRotation(const Vec3& direction, const Vec3& up = kWorldUp);
// The unsigned angle between two directions, 0 to 180 degrees.
float angleBetween(const Vec3& a, const Vec3& b);
// Moves `from` towards `to` by at most `maxDistance`, never past it.
Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDistance);

}  // namespace bg
