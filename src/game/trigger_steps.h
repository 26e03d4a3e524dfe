#pragma once
// Steps that the trigger handlers of several modes take alike: a coin driven
// through, and the switch between the driving camera and a stop's camera.
#include <cstdint>

#include "platform/core/object.h"

namespace bg {

// What one coin adds to a mode's tally.
inline constexpr int32_t kCoinValue = 5;

// A coin volume entered: hides it and adds kCoinValue to `tally`, held at the
// largest 32-bit value rather than wrapping round to a negative tally. The
// caller then shows the tally on its controller's coin label.
void CollectCoin(GameObject& coin, int32_t& tally);

// A stop takes the view: the bus-stop camera on, the driving camera off.
// `gm` is a level controller carrying BusPickCam and MainDRVcam.
template <class Controller>
void ShowStopCamera(Controller& gm) {
  gm.BusPickCam->SetActive(true);
  gm.MainDRVcam->SetActive(false);
}

// The stop gives the view back: the driving camera on, the bus-stop camera off.
template <class Controller>
void ShowDrivingCamera(Controller& gm) {
  gm.MainDRVcam->SetActive(true);
  gm.BusPickCam->SetActive(false);
}

}  // namespace bg
