#include "player_input.h"

#include <algorithm>

#include "platform/vehicle/bus_vehicle.h"

namespace bg::window {

namespace {

// Buttons a person can press now: on screen, enabled and interactable.
template <class Pred>
Button* findPressable(const Engine& engine, Pred&& pred) {
  Button* found = nullptr;
  engine.forEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    for (const Ref<Button>& r : o.GetComponents<Button>()) {
      Button* b = r.tryGet();
      if (b && b->isActiveAndEnabled() && b->interactable() && pred(*b)) {
        found = b;
        return;
      }
    }
  });
  return found;
}

Button* buttonSaying(const Engine& engine, const char* word) {
  return findPressable(engine, [&](const Button& b) { return b.onClick.argument == word; });
}

}  // namespace

BusInputs busInputsFor(const Pedals& p, float forwardSpeed) {
  constexpr float kWalkingPace = 0.5f;  // m/s: below it the back pedal means reverse
  BusInputs in;
  in.throttle = p.forward;
  if (forwardSpeed > kWalkingPace)
    in.brake = p.back;
  else
    in.throttle -= p.back;
  in.steer = p.steer;
  in.handbrake = p.handbrake;
  return in;
}

void PlayerInput::input() {
  Engine& e = engine();
  std::vector<Ref<Button>> clicks;
  clicks.swap(clicks_);
  for (const Ref<Button>& r : clicks)
    if (Button* b = r.tryGet()) b->press();

  std::vector<std::string> functions;
  functions.swap(functions_);
  for (const std::string& f : functions) {
    if (Button* b = findPressable(e, [&](const Button& b) { return b.onClick.function == f; }))
      b->press();
  }
  if (back_) {
    back_ = false;
    pressBack();
  }
  driveBus();
}

void PlayerInput::pressBack() {
  Engine& e = engine();
  // A screen on top answers for itself: its own way back if it has one
  // ("Resume" on the pause panel), else nothing, so a result panel never
  // opens the pause panel over it.
  if (!screenButtons_.empty()) {
    for (const char* word : {"Resume", "Back", "No", "Skip", "Exit"})
      for (const Ref<Button>& r : screenButtons_)
        if (Button* b = r.tryGet(); b && b->isActiveAndEnabled() && b->interactable() && b->onClick.argument == word) {
          b->press();
          return;
        }
    return;
  }
  const bool standingStill = e.time().timeScale == 0;
  for (const char* word : {standingStill ? "Resume" : "Pause", standingStill ? "Pause" : "Resume"})
    if (Button* b = buttonSaying(e, word)) {
      b->press();
      return;
    }
  for (const char* word : {"Back", "No", "Exit"})
    if (Button* b = buttonSaying(e, word)) {
      b->press();
      return;
    }
}

void PlayerInput::driveBus() {
  BusVehicle* bus = BusVehicle::current();
  if (!bus) return;
  const BusInputs in = busInputsFor(pedals_, bus->forwardSpeed());
  bus->setInputs(std::clamp(in.throttle, -1.0f, 1.0f), in.brake, in.steer, in.handbrake);
}

}  // namespace bg::window
