/*
 * Turns keyboard and game pad input into driving or into moves through on-screen buttons, with
 * navigating_ choosing between them. handleEvent() takes the SDL events: focus moves, presses and
 * steps back go into the steps_ queue, while horn, door and similar requests go straight to the
 * player input. takeNav() empties the queue for each drawn frame, stopping at a press or step
 * back. pedals() does not use events but reads the keys and pads as they are held at that moment.
 */
#include "controls.h"

#include <algorithm>
#include <cmath>

namespace bg::window {

namespace {

constexpr float kStickDeadZone = 0.15f;
constexpr float kStickNavPush = 0.6f;

float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
  // SDL's axis values run from -32768 to 32767, so a full push left comes out just beyond -1;
  // withDeadZone() caps it.
  return static_cast<float>(SDL_GameControllerGetAxis(pad, a)) / 32767.0f;
}

// Drops the stick's rest wobble and rescales the rest to the full range.
float withDeadZone(float v) {
  const float m = std::abs(v);
  if (m < kStickDeadZone) return 0;
  // Measuring from the edge of the dead zone makes steering start at 0 instead of jumping to 0.15:
  // a push of 0.575 gives 0.425 / 0.85 = 0.5.
  return std::copysign(std::min(1.0f, (m - kStickDeadZone) / (1 - kStickDeadZone)), v);
}

}  // namespace

void Controls::setNavigating(bool on) {
  // Only the change from driving to navigating takes the snapshot. Taking it on every call would
  // also block keys pressed on the screen itself and stop their repeats.
  if (on && !navigating_) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    for (size_t k = 0; k < heldFromDriving_.size(); ++k) heldFromDriving_[k] = keys[k] != 0;
  }
  navigating_ = on;
  if (!on) steps_.clear();
}

Controls::~Controls() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void Controls::handleEvent(const SDL_Event& event, PlayerInput& player) {
  switch (event.type) {
    case SDL_KEYUP:
      // Cleared in both modes, so the next press of the key counts again.
      heldFromDriving_[event.key.keysym.scancode] = false;
      break;
    case SDL_KEYDOWN: {
      // Repeats pass while navigating, so a held arrow keeps moving the focus.
      if (event.key.repeat && !navigating_) break;
      const SDL_Scancode k = event.key.keysym.scancode;
      // Leaves the whole case, so a key held from driving triggers no function or step back
      // either.
      if (navigating_ && heldFromDriving_[k]) break;
      if (navigating_) {
        if (k == SDL_SCANCODE_LEFT || k == SDL_SCANCODE_A) queue(-1, 0, false);
        if (k == SDL_SCANCODE_RIGHT || k == SDL_SCANCODE_D) queue(1, 0, false);
        if (k == SDL_SCANCODE_UP || k == SDL_SCANCODE_W) queue(0, -1, false);
        if (k == SDL_SCANCODE_DOWN || k == SDL_SCANCODE_S) queue(0, 1, false);
        // Unlike the moves, a press ignores repeats: holding Enter presses one button, not also
        // the one on the screen that follows.
        if ((k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER || k == SDL_SCANCODE_SPACE) && !event.key.repeat)
          queue(0, 0, true);
      }
      // Stops the repeats let through above for navigation, so holding E toggles the engine once.
      if (event.key.repeat) break;
      if (k == SDL_SCANCODE_E) player.requestFunction("ToggleEngine");
      if (k == SDL_SCANCODE_F) player.requestFunction("DooorOpen");
      if (k == SDL_SCANCODE_H) player.requestFunction("horn");
      if (k == SDL_SCANCODE_R) player.requestFunction("ChangingMp3");
      if (k == SDL_SCANCODE_ESCAPE || k == SDL_SCANCODE_AC_BACK) back(player);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto b = event.cbutton.button;
      if (navigating_) {
        if (b == SDL_CONTROLLER_BUTTON_DPAD_LEFT) queue(-1, 0, false);
        if (b == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) queue(1, 0, false);
        if (b == SDL_CONTROLLER_BUTTON_DPAD_UP) queue(0, -1, false);
        if (b == SDL_CONTROLLER_BUTTON_DPAD_DOWN) queue(0, 1, false);
        if (b == SDL_CONTROLLER_BUTTON_A) queue(0, 0, true);
      }
      if (b == SDL_CONTROLLER_BUTTON_Y) player.requestFunction("ToggleEngine");
      if (b == SDL_CONTROLLER_BUTTON_X) player.requestFunction("DooorOpen");
      if (b == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) player.requestFunction("horn");
      if (b == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) player.requestFunction("ChangingMp3");
      if (b == SDL_CONTROLLER_BUTTON_START || b == SDL_CONTROLLER_BUTTON_B) back(player);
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
        // On removal `which` is the joystick's instance id, whereas on arrival it is a device
        // index, so the pad has to be found by its id.
        if (SDL_JoystickInstanceID(stick) == event.cdevice.which) {
          SDL_GameControllerClose(*it);
          pads_.erase(it);
          // The erase invalidates the iterator, so the loop must end here.
          break;
        }
      }
      break;
    default:
      break;
  }
}

void Controls::back(PlayerInput& player) {
  if (navigating_)
    queue(0, 0, false, true);
  else
    player.requestBack();
}

void Controls::stickNav() {
  float x = 0, y = 0;
  for (SDL_GameController* pad : pads_) {
    // The pad pushed furthest wins each axis and keeps its sign: 0.3 on one and -0.8 on another
    // give -0.8.
    x = std::abs(axis(pad, SDL_CONTROLLER_AXIS_LEFTX)) > std::abs(x) ? axis(pad, SDL_CONTROLLER_AXIS_LEFTX) : x;
    y = std::abs(axis(pad, SDL_CONTROLLER_AXIS_LEFTY)) > std::abs(y) ? axis(pad, SDL_CONTROLLER_AXIS_LEFTY) : y;
  }
  const bool pushed = std::max(std::abs(x), std::abs(y)) > kStickNavPush;
  if (pushed && !stickHeld_) {
    // One push makes one move along its stronger axis; an exact tie goes up or down.
    if (std::abs(x) > std::abs(y))
      queue(x > 0 ? 1 : -1, 0, false);
    else
      queue(0, y > 0 ? 1 : -1, false);
  }
  // The next move has to wait until both axes are back at 0.6 or less.
  stickHeld_ = pushed;
}

NavRequest Controls::takeNav() {
  NavRequest n;
  // The press reaches the game in the next step and the screen it opens is
  // drawn in the frame after: one drawn frame of rest.
  if (settling_ > 0) {
    --settling_;
    return n;
  }
  while (!steps_.empty() && !n.press && !n.back) {
    const Step s = steps_.front();
    steps_.pop_front();
    if (s.press)
      n.press = true;
    else if (s.back)
      n.back = true;
    else
      n.moves.emplace_back(s.dx, s.dy);
  }
  // For Enter, Right, Right, Enter typed at once, the first call returns the press, the second
  // nothing, and the third both moves with the second press.
  if (n.press || n.back) settling_ = 1;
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
  // Taken before the pads change p.steer, or the first pad's steering would pass for the
  // keyboard's and shut out the others. Left and right held together cancel to 0, which leaves
  // steering to the pads.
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
