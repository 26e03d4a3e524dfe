#include "game/stop_approach.h"

#include "game/bus_hold.h"
#include "platform/core/engine.h"

namespace bg {

// A plain function, not a template: one coroutine body for every mode.
Sequence ApproachStop(std::function<StopParts()> parts, TransformRef& marker, StopApproach how) {
  if (how.hold == BusHoldKind::Frozen)
    FreezeBus(parts().bus);
  else
    SetBusKinematic(parts().bus, true);
  if (how.takeControls) parts().controls->SetActive(false);
  parts().flicker->SetActive(true);
  co_await Wait(1);

  marker = FindMarker(Engine::current(), how.marker);
  PutBusOn(parts().bus, marker);
  co_await Wait(1);

  parts().flicker->SetActive(false);
  co_await Wait(0.25);

  if (how.arrived) how.arrived();
  if (!how.stopCamera) co_return;
  // As ShowStopCamera does.
  parts().stopCamera->SetActive(true);
  parts().drivingCamera->SetActive(false);
  if (how.underCamera) how.underCamera();
  co_await Wait(1);
}

}  // namespace bg
