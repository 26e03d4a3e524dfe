// The route's props: gate arms that swing up as their gate's "Open" flag says,
// crates with their frames, the waiting passengers' bobbing signs, pumps with
// a lit display.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"

namespace bg::window {

// The first matching test decides. True means parts were appended; false means `out` is unchanged,
// which also covers an arm whose gate has no live animator.
bool buildRouteProp(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  const std::string_view material = materialName(r);
  const GameObject* parent = o.parent().tryGet();
  const glm::vec3 s = o.lossyScale();

  if (o.name() == "Arm" && parent) {
    const auto animator = parent->GetComponent<Animator>();
    if (!animator.live()) return false;
    float& open = ctx.memory(*parent, 1);
    const float want = animator->GetBool("Open") ? 1.0f : 0.0f;
    // The clamp limits the step to 1.5 * dt and still lands exactly on the target: with dt 0.1,
    // open climbs by 0.15 to 0.9, then reaches 1 on the seventh step.
    open += std::clamp(want - open, -ctx.dt * 1.5f, ctx.dt * 1.5f);
    // The arm turns up about its gate's post (the gate's own origin).
    const glm::mat4 gate = glm::translate(glm::mat4(1), parent->position()) * glm::mat4_cast(parent->rotation());
    const glm::vec3 local = glm::vec3(glm::inverse(gate) * glm::vec4(o.position(), 1));
    // The hinge takes the arm's x and y but the gate's z, so the arm swings about the post and not
    // its own middle. With local (0, 1, 2) and open at 1, the centre ends near (0, 2.97, 0.35) in
    // the gate's frame.
    const glm::mat4 pivot = gate * glm::translate(glm::mat4(1), {local.x, local.y, 0}) *
                            glm::rotate(glm::mat4(1), glm::radians(-80.0f * open), glm::vec3(1, 0, 0));
    out.push_back({Shape::Box, placed(pivot, {0, 0, local.z}, s), color, Surface::Stripes, s});
    return true;
  }
  if (material == "WaitIcon") {
    const float bob = 0.12f * std::sin(ctx.time * 3 + static_cast<float>(o.ref().handle().slot));
    // The bob is multiplied on the left, so it moves along the world's up axis whatever the sign's
    // own rotation or scale.
    out.push_back({Shape::Sphere, glm::translate(glm::mat4(1), {0, bob, 0}) * worldMatrix(o), color, Surface::Glow, s,
                   false});
    return true;
  }
  if (material == "Crate" && r.shape == "box") {
    out.push_back({Shape::Box, worldMatrix(o), color, Surface::Plain, s});
    const glm::mat4 frame = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    const Color edge{color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1};
    // Posts are centred at 0.46 of the size and 0.1 thick, so they reach 0.51 and stand just proud
    // of the faces at 0.5.
    for (float x : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f})
        out.push_back({Shape::Box, placed(frame, {x * s.x * 0.46f, 0, z * s.z * 0.46f}, {s.x * 0.1f, s.y * 1.01f, s.z * 0.1f}),
                       edge, Surface::Plain, s * 0.1f});
    for (float y : {-1.0f, 1.0f})
      out.push_back({Shape::Box, placed(frame, {0, y * s.y * 0.46f, 0}, {s.x * 1.01f, s.y * 0.1f, s.z * 1.01f}), edge,
                     Surface::Plain, s});
    return true;
  }
  if ((o.name() == "PumpFront" || o.name() == "PumpBack") && r.shape == "box") {
    out.push_back({Shape::Box, worldMatrix(o), color, Surface::Plain, s});
    const glm::mat4 frame = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    // The display is centred 0.01 outside the -x face and is 0.03 thick, so its back is sunk into
    // the pump and its front shows.
    out.push_back({Shape::Box, placed(frame, {-s.x / 2 - 0.01f, s.y * 0.2f, 0}, {0.03f, s.y * 0.25f, s.z * 0.6f}),
                   Color{0.3f, 1, 0.5f, 1}, Surface::Glow, {0.03f, 0.4f, 0.6f}, false});
    return true;
  }
  return false;
}

}  // namespace bg::window
