/*
 * Fails the challenge through the controller's static Instance, which must be live when the
 * trigger fires.
 */
#include "actors/cccclollll.h"

#include "challenge/game_manager1.h"
#include "platform/core/object.h"

namespace bg {

void CCCClollll::OnTriggerEnter(GameObject& other) {
  if (other.tag() == "FinishRace") GameManager1::Instance->LevelFailed();
}

void CCCClollll::Reflect(TypeBuilder<CCCClollll>&) {}

}  // namespace bg
