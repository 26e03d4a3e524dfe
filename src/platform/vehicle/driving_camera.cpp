/*
 * Places the camera behind and above its target each frame, jumping there first and easing
 * afterwards, then turns it to the target.
 */
#include "platform/vehicle/driving_camera.h"

#include <cmath>

#include "platform/core/engine.h"

namespace bg {

void DrivingCamera::OnEnable() { placed_ = false; }

void DrivingCamera::LateUpdate() {
  GameObject& t = *target;  // a missing target is a content fault
  Vec3 back = t.forward();
  back.y = 0;
  // Flattened so the target's pitch does not raise or lower the camera; a target pointing straight
  // up or down leaves no heading, so kForward stands in.
  back = glm::length(back) > 1e-4f ? glm::normalize(back) : kForward;
  const Vec3 wanted = t.position() - back * distance + kWorldUp * height;
  GameObject& self = gameObject();
  const float dt = engine().time().deltaTime;
  if (!placed_ || followSharpness <= 0) {
    self.setPosition(wanted);
    placed_ = true;
  } else {
    // Exponential easing covers the same ground at any frame rate: sharpness 5 and 0.02 s close
    // about 9.5% of the gap.
    const float k = 1 - std::exp(-followSharpness * dt);
    self.setPosition(self.position() + (wanted - self.position()) * k);
  }
  self.LookAt(t.position() + kWorldUp * lookHeight);
}

void DrivingCamera::Reflect(TypeBuilder<DrivingCamera>& t) {
  t.field("target", &DrivingCamera::target)
      .field("distance", &DrivingCamera::distance)
      .field("height", &DrivingCamera::height)
      .field("lookHeight", &DrivingCamera::lookHeight)
      .field("followSharpness", &DrivingCamera::followSharpness);
}

}  // namespace bg
