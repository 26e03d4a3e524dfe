// Passengers: small figures in their shirt's colour, posed by their walker's
// animator flags: "Walking" swings arms and legs, "Upstair" lifts the knees
// and leans into the steps, "Sitting" folds the legs forward.
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "model.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/ui/render.h"

namespace bg::window {

namespace {

const Color kSkin{0.93f, 0.75f, 0.6f, 1}, kTrousers{0.18f, 0.2f, 0.3f, 1}, kHair{0.2f, 0.13f, 0.08f, 1};

// A positive angle swings a hanging limb towards -Z and a negative one towards +Z, the walker's
// front; for the upright torso it is the reverse, so a lean of 12 tips forward.
glm::mat4 rotX(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), glm::vec3(1, 0, 0)); }

}  // namespace

bool buildPassenger(const GameObject& o, const Renderer& r, Color color, ModelContext& ctx, std::vector<Part>& out) {
  const GameObject* walker = o.parent().tryGet();
  // The figure is built once, from the walker's "Body" cylinder; other child renderers are left to
  // the remaining families.
  if (!walker || o.name() != "Body" || r.shape != "cylinder") return false;
  const auto animator = walker->GetComponent<Animator>();
  if (!animator.live()) return false;
  const bool walking = animator->GetBool("Walking"), climbing = animator->GetBool("Upstair"),
             sitting = animator->GetBool("Sitting");

  const glm::vec3 s = o.lossyScale();
  // A seated body may be scaled short, so its proportions are taken from at least 1.6 m.
  const float h = sitting ? std::max(s.y, 1.6f) : s.y, w = s.x;
  // Feet on the ground under the body's centre, facing the walker's way.
  const glm::vec3 feet = o.position() - walker->up() * (s.y / 2);
  glm::mat4 frame = glm::translate(glm::mat4(1), feet) * glm::mat4_cast(walker->rotation());

  const float legH = 0.47f * h, torsoH = 0.32f * h, head = 0.14f * h;
  // The slot number offsets the phase so that a crowd does not step in unison.
  const float phase = ctx.time * (climbing ? 6.0f : 8.0f) + static_cast<float>(o.ref().handle().slot);
  float swing = 0, arm = 0, lean = 0, bob = 0;
  if (walking) {
    swing = 28 * std::sin(phase);
    arm = -24 * std::sin(phase);
    // Highest when the legs pass each other, zero at full stride.
    bob = 0.03f * std::abs(std::cos(phase));
  }
  // Runs after walking so that its swing and arm values win when both flags are set; the bob is
  // kept.
  if (climbing) {
    swing = -20 + 25 * std::sin(phase);
    arm = -15 * std::sin(phase);
    lean = 12;
  }
  float hipY = legH + bob;
  // h cancels out, leaving 0.45 of the real scale: a body 1.0 high sits at 0.45 even though its
  // limbs are sized for 1.6.
  if (sitting) hipY = 0.45f * h * (s.y / h);  // the seat under the hips
  // From here on the origin is the hips, so the lean turns the figure about them and limb heights
  // count from there.
  frame = frame * glm::translate(glm::mat4(1), {0, hipY, 0}) * rotX(lean);

  // Legs hang from the hips (a seated one folds forward).
  for (float side : {-1.0f, 1.0f}) {
    const float angle = sitting ? -85.0f : swing * side;
    const glm::mat4 hip = frame * glm::translate(glm::mat4(1), {side * w * 0.22f, 0, 0}) * rotX(angle);
    // Centred half a leg below the joint, so the top end stays at the hip while the leg swings.
    out.push_back({Shape::Box, placed(hip, {0, -legH / 2, 0}, {w * 0.36f, legH, w * 0.4f}), kTrousers, Surface::Plain,
                   {w * 0.36f, legH, w * 0.4f}});
    if (sitting) {
      // The knee's 85 undoes the hip's -85, so the shin hangs parallel to the torso's axis.
      const glm::mat4 knee = hip * glm::translate(glm::mat4(1), {0, -legH * 0.55f, 0}) * rotX(85);
      out.push_back({Shape::Box, placed(knee, {0, -legH * 0.25f, 0}, {w * 0.34f, legH * 0.5f, w * 0.36f}), kTrousers,
                     Surface::Plain, {w * 0.34f, legH * 0.5f, w * 0.36f}});
    }
  }
  // Torso, arms and head.
  out.push_back({Shape::Box, placed(frame, {0, torsoH / 2, 0}, {w * 0.9f, torsoH, w * 0.5f}), color, Surface::Plain,
                 {w * 0.9f, torsoH, w * 0.5f}});
  // When walking, arm has the opposite sign to swing, so each arm moves against the leg on its
  // side.
  for (float side : {-1.0f, 1.0f}) {
    const glm::mat4 shoulder =
        frame * glm::translate(glm::mat4(1), {side * w * 0.56f, torsoH * 0.92f, 0}) * rotX(sitting ? -30 : arm * side);
    out.push_back({Shape::Box, placed(shoulder, {0, -torsoH * 0.45f, 0}, {w * 0.22f, torsoH * 0.9f, w * 0.26f}), color,
                   Surface::Plain, {w * 0.22f, torsoH, w * 0.26f}});
  }
  out.push_back({Shape::Sphere, placed(frame, {0, torsoH + head * 0.65f, 0}, glm::vec3(head)), kSkin, Surface::Plain,
                 glm::vec3(head)});
  // Slightly wider than the head, higher and a little behind it, which leaves the face bare.
  out.push_back({Shape::Sphere, placed(frame, {0, torsoH + head * 0.85f, -head * 0.08f}, {head * 1.04f, head * 0.6f, head * 1.04f}),
                 kHair, Surface::Plain, glm::vec3(head)});
  return true;
}

}  // namespace bg::window
