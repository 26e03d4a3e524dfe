#pragma once
// The driving camera: follows its target (the bus) from behind and above,
// looking at a point over it. It moves in LateUpdate, after everything else
// has moved the bus this frame, and eases towards its place so bumps and turns
// do not shake the view.
#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class DrivingCamera : public Component {
  BG_COMPONENT(DrivingCamera)
 public:
  Ref<GameObject> target;
  float distance = 14;        // behind the target, m
  float height = 5;           // above the target, m
  float lookHeight = 1.5f;    // the point looked at, above the target, m
  float followSharpness = 5;  // how fast it catches up, per second; 0 sticks rigidly

  void OnEnable() override;
  void LateUpdate() override;
  static void Reflect(TypeBuilder<DrivingCamera>& t);

 private:
  bool placed_ = false;  // the first frame after enabling jumps straight to the target
};

}  // namespace bg
