#include "controls.h"

#include <algorithm>
#include <cmath>

namespace bg::window {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kStickNavPush = 0.6f;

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
    case SDL_KEYDOWN: {
      if (event.key.repeat && !navigating_) break;
      const SDL_Scancode k = event.key.keysym.scancode;
      if (navigating_) {
        if (k == SDL_SCANCODE_LEFT || k == SDL_SCANCODE_A) nav_.dx = -1;
        if (k == SDL_SCANCODE_RIGHT || k == SDL_SCANCODE_D) nav_.dx = 1;
        if (k == SDL_SCANCODE_UP || k == SDL_SCANCODE_W) nav_.dy = -1;
        if (k == SDL_SCANCODE_DOWN || k == SDL_SCANCODE_S) nav_.dy = 1;
        if ((k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER || k == SDL_SCANCODE_SPACE) && !event.key.repeat)
          nav_.press = true;
      }
      if (event.key.repeat) break;
      if (k == SDL_SCANCODE_E) player.requestFunction("ToggleEngine");
      if (k == SDL_SCANCODE_F) player.requestFunction("DooorOpen");
      if (k == SDL_SCANCODE_H) player.requestFunction("horn");
      if (k == SDL_SCANCODE_R) player.requestFunction("ChangingMp3");
      if (k == SDL_SCANCODE_ESCAPE || k == SDL_SCANCODE_AC_BACK) player.requestBack();
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto b = event.cbutton.button;
      if (navigating_) {
        if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) nav_.dx = -1;
        if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) nav_.dx = 1;
        if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) nav_.dy = -1;
        if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) nav_.dy = 1;
        if (b == SDL_CONTROLLER_BUTTON_A) nav_.press = true;
      }
      if (b == SDL_CONTROLLER_BUTTON_Y) player.requestFunction("ToggleEngine");
      if (b == SDL_CONTROLLER_BUTTON_X) player.requestFunction("DooorOpen");
      if (b == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) player.requestFunction("horn");
      if (b == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) player.requestFunction("ChangingMp3");
      if (b == SDL_CONTROLLER_BUTTON_START || b == SDL_CONTROLLER_BUTTON_B) player.requestBack();
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (navigating_) stickNav();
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

void Controls::stickNav() {
  float x = 0, y = 0;
  for (SDL_GameController* pad : pads_) {
    x = std::abs(axis(pad, SDL_CONTROLLER_AXIS_LEFTX)) > std::abs(x) ? axis(pad, SDL_CONTROLLER_AXIS_LEFTX) : x;
    y = std::abs(axis(pad, SDL_CONTROLLER_AXIS_LEFTY)) > std::abs(y) ? axis(pad, SDL_CONTROLLER_AXIS_LEFTY) : y;
  }
  const bool pushed = std::max(std::abs(x), std::abs(y)) > kStickNavPush;
  if (pushed && !stickHeld_) {
    if (std::abs(x) > std::abs(y))
      nav_.dx = x > 0 ? 1 : -1;
    else
      nav_.dy = y > 0 ? 1 : -1;
  }
  stickHeld_ = pushed;
}

NavRequest Controls::takeNav() {
  const NavRequest n = nav_;
  nav_ = {};
  return n;
}

Pedals Controls::pedals() const {
  Pedals p;
  if (navigating_) return p;
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b]; };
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
