/*
 * Steps scale with the frame's game time: speed 2 over a 0.05 s frame moves at most 0.1 units.
 */
#include "actors/walk_steps.h"

#include "platform/core/engine.h"

namespace bg {

void stepTowards(GameObject& walker, const Vec3& target, int32_t speed) {
  const float maxStep = static_cast<float>(speed) * walker.engine().time().deltaTime;
  walker.setPosition(moveTowards(walker.position(), target, maxStep));
}

float distanceTo(const GameObject& walker, const Vec3& target) { return glm::distance(walker.position(), target); }

}  // namespace bg
