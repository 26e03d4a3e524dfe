/*
 * An object tagged Player pauses this object's PathMover on contact and sets it going again some
 * time after contact ends. Every contact event starts its own sequence.
 */
#include "actors/ai.h"

#include "platform/core/engine.h"
#include "platform/path/path_mover.h"
#include "route/game_manager.h"

namespace bg {

void AI::OnCollisionEnter(GameObject& other) {
  if (other.tag() == "Player") startSequence(ShowReaction());
}

void AI::OnCollisionExit(GameObject& other) {
  if (other.tag() == "Player") startSequence(DriveOnLater());
}

Sequence AI::ShowReaction() {
  {
    auto& reactions = GameManager::Instance->PesMode;
    // All are hidden first, so a reaction left showing by an earlier contact does not stay up
    // beside the new one.
    for (int i = 0; i < reactions.Length(); ++i) reactions[i]->SetActive(false);
  }
  const int chosen = engine().RandomRange(0, GameManager::Instance->PesMode.Length());
  GameManager::Instance->PesMode[chosen]->SetActive(true);
  gameObject().GetComponent<PathMover>()->Pause();
  co_await Wait(2);
  GameManager::Instance->PesMode[chosen]->SetActive(false);
}

Sequence AI::DriveOnLater() {
  co_await Wait(4);
  gameObject().GetComponent<PathMover>()->Resume();
}

void AI::Reflect(TypeBuilder<AI>& t) { t.field("maxDamage", &AI::maxDamage); }

}  // namespace bg
