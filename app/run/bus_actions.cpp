/*
 * Carries out the script's actions on the bus, reporting problems as text instead of throwing. The
 * engine and input actions reach the bus through BusVehicle::current(), while the two that move it
 * look for the object tagged "Player". Both of those end in one helper that sets the transform and
 * then the physics body.
 */
#include "bus_actions.h"

#include <cmath>
#include <limits>

#include "platform/content/registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg {

namespace {

constexpr const char* kNoBus = "there is no bus (no BusVehicle in the scene)";

// Null when no object is found; callers must test for it.
GameObject* player(Engine& engine) { return engine.FindWithTag("Player").tryGet(); }

// Puts the bus on a pose with no motion, and the physics body with it.
void setAtRest(GameObject& bus, const Vec3& position, const Quat& rotation) {
  // The transform is set first because the body is then teleported to it. A bus without a
  // Rigidbody just has its transform moved.
  bus.setPosition(position);
  bus.setRotation(rotation);
  if (Rigidbody* body = bus.GetComponent<Rigidbody>().tryGet()) body->teleportToTransform();
}

}  // namespace

std::string pressEngineButton(Engine& engine) {
  BusVehicle* bus = BusVehicle::current();
  if (!bus) return kNoBus;
  // Prefer a button a person could see; fall back to any that is wired up.
  Button* wired = nullptr;
  Button* visible = nullptr;
  // Scans all objects, inactive ones too, and remembers the first wired button and the first one
  // active in the hierarchy.
  engine.forEachObject([&](GameObject& o) {
    for (const Ref<Button>& ref : o.GetComponents<Button>()) {
      Button* b = ref.tryGet();
      // A button counts only if its click calls ToggleEngine on this very bus; one wired to
      // another object is ignored.
      if (!b || b->onClick.function != "ToggleEngine" || b->onClick.target.tryGet() != bus) continue;
      if (!wired) wired = b;
      if (!visible && o.activeInHierarchy()) visible = b;
    }
  });
  Button* button = visible ? visible : wired;
  if (!button) {
    bus->ToggleEngine();
    return "no start-engine button is wired to the bus; toggled the engine directly";
  }
  // A refused press is only reported. The engine is not toggled directly here, since a button does
  // exist and a person could not have pressed it either.
  if (!button->press())
    return "the engine button " + button->gameObject().path() + " is inactive or not interactable; nothing happened";
  return "";
}

std::string driveBus(float throttle, float brake, float steer, float handbrake) {
  BusVehicle* bus = BusVehicle::current();
  if (!bus) return kNoBus;
  bus->setInputs(throttle, brake, steer, handbrake);
  return "";
}

std::string enterVolume(Engine& engine, const std::string& tag, float heading) {
  GameObject* bus = player(engine);
  if (!bus) return "no active object is tagged Player";
  const Vec3 from = bus->position();
  const Collider* nearest = nullptr;
  // Starting at infinity lets the first usable collider win; after that only a strictly nearer one
  // replaces it, so a tie keeps the earlier.
  float best = std::numeric_limits<float>::infinity();
  for (const Ref<GameObject>& ref : engine.FindGameObjectsWithTag(tag)) {
    GameObject* o = ref.tryGet();
    if (!o) continue;
    for (const Ref<Collider>& cref : o->GetComponents<Collider>()) {
      const Collider* c = cref.tryGet();
      // One tagged object may hold several colliders, so each is tested by itself for being an
      // enabled trigger.
      if (!c || !c->isTrigger || !c->enabled()) continue;
      const float d = glm::length(c->worldCenter() - from);
      if (d < best) {
        best = d;
        nearest = c;
      }
    }
  }
  if (!nearest) return "no active trigger volume is tagged " + tag;
  // Heading about world up only: a tilted volume does not tilt the bus.
  const Vec3 f = nearest->gameObject().forward();
  // A forward of (1, 0, 0) gives atan2(1, 0), or 90 degrees, and a heading of -30 then makes 60. A
  // volume facing straight up or down has no horizontal direction, so its yaw is taken as 0.
  const float yaw = (std::fabs(f.x) + std::fabs(f.z) < 1e-6f) ? 0.0f : glm::degrees(std::atan2(f.x, f.z));
  setAtRest(*bus, nearest->worldCenter(), quatFromEuler(Vec3(0, yaw + heading, 0)));
  return "";
}

std::string placeBus(Engine& engine, const std::string& tag) {
  GameObject* bus = player(engine);
  if (!bus) return "no active object is tagged Player";
  GameObject* marker = engine.FindWithTag(tag).tryGet();
  if (!marker) return "no active object is tagged " + tag;
  // The marker's whole rotation is used, so unlike in a volume a tilted marker tilts the bus.
  setAtRest(*bus, marker->position(), marker->rotation());
  return "";
}

}  // namespace bg
