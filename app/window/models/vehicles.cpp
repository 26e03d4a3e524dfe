// Cars: the glass cabin gets a roof and pillars in the colour of the car's body.
#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"
#include "platform/vehicle/vehicle_parts.h"

namespace bg::window {

bool buildVehicle(const GameObject& o, const Renderer& r, Color color, ModelContext&, std::vector<Part>& out) {
  const GameObject* car = o.parent().tryGet();
  // Both checks come before anything is added, so false leaves `out` unchanged.
  if (!car || !o.GetComponent<VehicleCabin>().live()) return false;
  const glm::vec3 s = o.lossyScale();
  const glm::mat4 frame = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
  out.push_back({Shape::Box, worldMatrix(o), color, Surface::Glass, s});
  // This pale colour stands when no child of the car has a live body, renderer and material. With
  // several such children, the last one wins.
  Color body{0.9f, 0.9f, 0.92f, 1};
  for (int i = 0; i < car->childCount(); ++i)
    if (const GameObject* c = car->GetChild(i).tryGet(); c && c->GetComponent<VehicleBody>().live())
      if (const auto br = c->GetComponent<Renderer>(); br.live())
        if (const Material* m = br->material().tryGet()) body = m->color;
  // Raised by half its thickness, the roof rests on top of the glass and overhangs it by 0.02 on
  // each side.
  out.push_back({Shape::Box, placed(frame, {0, s.y / 2 + 0.04f, 0}, {s.x + 0.04f, 0.08f, s.z + 0.04f}), body,
                 Surface::Plain, {s.x, 0.08f, s.z}});
  // Pillars 0.08 thick, centred 0.03 inside the corners, show 0.01 outside the glass.
  for (float x : {-1.0f, 1.0f})
    for (float z : {-1.0f, 1.0f})
      out.push_back({Shape::Box, placed(frame, {x * (s.x / 2 - 0.03f), 0, z * (s.z / 2 - 0.03f)}, {0.08f, s.y, 0.08f}),
                     body, Surface::Plain, {0.08f, s.y, 0.08f}});
  (void)r;
  return true;
}

}  // namespace bg::window
