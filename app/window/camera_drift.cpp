#include "camera_drift.h"

#include <cmath>
#include <numbers>

#include "platform/core/object.h"

namespace bg::window {

namespace {
constexpr float kFocus = 20;  // m ahead: the point the view keeps looking at
constexpr float kWholeTurn = 2 * std::numbers::pi_v<float>;  // radians
// Each way its own reach (m) and period (s), so the sway never quite repeats.
constexpr float kSideways = 1.6f, kSidewaysPeriod = 37;
constexpr float kUpDown = 0.35f, kUpDownPeriod = 23;
constexpr float kToAndFro = 0.8f, kToAndFroPeriod = 53;
}  // namespace

void driftView(const GameObject& camera, double seconds, glm::vec3& eye, glm::vec3& forward, glm::vec3& up) {
  if (camera.tag() != "Drift") return;
  const float t = static_cast<float>(seconds);
  const glm::vec3 focus = eye + forward * kFocus;
  // The world is left-handed (X right, Y up, Z forward): up x forward is right.
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  eye += right * (kSideways * std::sin(kWholeTurn * t / kSidewaysPeriod)) +
         up * (kUpDown * std::sin(kWholeTurn * t / kUpDownPeriod)) +
         forward * (kToAndFro * std::sin(kWholeTurn * t / kToAndFroPeriod));
  forward = glm::normalize(focus - eye);
  up = glm::normalize(glm::cross(forward, right));
}

}  // namespace bg::window
