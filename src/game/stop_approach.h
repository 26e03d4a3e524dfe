#pragma once
// How every stop of the route and challenge modes begins: the stop takes the
// bus (held still or kinematic, out of the player's hands), the screen
// flickers while the bus is put on the stop's marker, and the stop's camera
// takes the view. A stop sequence awaits it and goes on from there:
//
//   Sequence CheckPointManager::OneDrop() {
//     co_await ApproachStop([] { return StopPartsOf(RouteController()); }, StPoint,
//                           {.marker = "Stop", .arrived = [] { ... }});
//     SetOpen(BussDoor, true);   // a second after the stop camera came on
//     ...
//   }
//
// Its steps, from the frame it is awaited:
//   0 s     the bus is held, the player-control object off, the flicker on
//   1 s     the bus stands on the active marker tagged `marker`
//   2 s     the flicker off
//   2.25 s  `arrived`, then (with `stopCamera`) the stop's camera on and `underCamera`
//   3.25 s  done (2.25 s without the stop camera)
// The controller is reached afresh at every step, never kept across a wait. A
// missing reference on the way (no bus, no marker, no flicker) is a content
// fault that ends the stop sequence with it.
#include <functional>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace bg {

enum class BusHoldKind {
  Frozen,     // position and rotation frozen, the body still physics-driven
  Kinematic,  // the body switched to kinematic
};

struct StopApproach {
  const char* marker = "Go";  // tag of the marker the bus is put on
  BusHoldKind hold = BusHoldKind::Frozen;
  bool takeControls = true;   // switch the player-control object off
  bool stopCamera = true;     // end under the stop's camera, a second later
  std::function<void()> arrived = nullptr;      // when the flicker has gone, before the camera
  std::function<void()> underCamera = nullptr;  // once the stop's camera is on
};

// What a stop acts on, read from the level controller afresh at each step.
struct StopParts {
  Ref<GameObject> bus;            // the held bus (ActiveBus)
  Ref<GameObject> controls;       // the player-control object (BusController)
  Ref<GameObject> flicker;        // Flicker
  Ref<GameObject> stopCamera;     // BusPickCam
  Ref<GameObject> drivingCamera;  // MainDRVcam
};

// The parts of a level controller, by their field names.
template <class Controller>
StopParts StopPartsOf(const Controller& c) {
  return {c.ActiveBus, c.BusController, c.Flicker, c.BusPickCam, c.MainDRVcam};
}

// `parts` reads the live level controller's parts (a fault when there is
// none). `marker` receives the marker the bus was put on.
Sequence ApproachStop(std::function<StopParts()> parts, TransformRef& marker, StopApproach how);

}  // namespace bg
