#include "controls.h"

#include <algorithm>
#include <cmath>

namespace bg::window {

namespace {

constexpr float kStickDeadZone = 0.15f;

float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
}

// Drops the stick's rest wobble and rescales the rest to the full range.
float withDeadZone(float v) {
  const float m = std::abs(v);
  if (m < kStickDeadZone) return 0;
  return std::copysign(std::min(1.0f, (m - kStickDeadZone) / (1 - kStickDeadZone)), v);
}

}  // namespace

Controls::~Controls() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void Controls::handleEvent(const SDL_Event& event, PlayerInput& player) {
  switch (event.type) {
    case SDL_KEYDOWN:
      if (event.key.repeat) break;
      if (event.key.keysym.scancode == SDL_SCANCODE_E) player.requestEngineToggle();
      if (event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) player.requestPauseToggle();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_Y) player.requestEngineToggle();
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) player.requestPauseToggle();
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        // Opening a pad twice hands out the same one with one more reference.
        if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end())
          pads_.push_back(pad);
        else
          SDL_GameControllerClose(pad);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        SDL_Joystick* stick = SDL_GameControllerGetJoystick(*it);
        if (SDL_JoystickInstanceID(stick) == event.cdevice.which) {
          SDL_GameControllerClose(*it);
          pads_.erase(it);
          break;
        }
      }
      break;
    default:
      break;
  }
}

Pedals Controls::pedals() const {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b]; };
  Pedals p;
  p.forward = held(SDL_SCANCODE_W, SDL_SCANCODE_UP) ? 1.0f : 0.0f;
  p.back = held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN) ? 1.0f : 0.0f;
  p.steer = (held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT) ? 1.0f : 0.0f) - (held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT) ? 1.0f : 0.0f);
  p.handbrake = keys[SDL_SCANCODE_SPACE] ? 1.0f : 0.0f;
  const bool keyboardSteers = p.steer != 0;
  for (SDL_GameController* pad : pads_) {
    p.forward = std::max(p.forward, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    p.back = std::max(p.back, axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A)) p.handbrake = 1;
    if (!keyboardSteers) {
      const float s = withDeadZone(axis(pad, SDL_CONTROLLER_AXIS_LEFTX));
      if (std::abs(s) > std::abs(p.steer)) p.steer = s;
    }
  }
  return p;
}

}  // namespace bg::window
