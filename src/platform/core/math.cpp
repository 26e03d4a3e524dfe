#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace bg {

Quat quatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

namespace {
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Rounding noise such as 359.99998 reads better as 0.
  if (a > 359.9999f) a = 0;
  return a;
}
}  // namespace

Vec3 eulerFromQuat(const Quat& qIn) {
  // Decompose R = Ry * Rx * Rz, in double so that angles read back exactly
  // enough to be set again. The columns of R are the rotated axes:
  //   forward = ( cx sy, -sx,     cx cy)
  //   right.y = cx sz,  up.y = cx cz
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(qIn)));  // m[column][row]
  const double cx = std::hypot(m[0][1], m[1][1]);
  const double x = std::atan2(-m[2][1], cx);
  double y, z;
  if (cx > 1e-9) {
    y = std::atan2(m[2][0], m[2][2]);  // forward.x, forward.z
    z = std::atan2(m[0][1], m[1][1]);  // right.y, up.y
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis;
    // fold it all into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(static_cast<float>(glm::degrees(x))), wrap360(static_cast<float>(glm::degrees(y))),
          wrap360(static_cast<float>(glm::degrees(z)))};
}

Quat lookRotation(const Vec3& direction, const Vec3& up) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  const Vec3 f = direction / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: any right axis will do; keep it stable.
    r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-9f || lb < 1e-9f) return 0;
  const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
  const Vec3 d = to - from;
  const float dist = glm::length(d);
  if (dist <= maxDistance || dist == 0) return to;
  return from + d / dist * maxDistance;
}

}  // namespace bg
