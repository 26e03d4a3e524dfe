/*
 * Inverts `held` into the button's interactable state; repeating a call is harmless.
 */
#include "game/engine_button.h"

#include "platform/ui/ui.h"

namespace bg {

void HoldEngineButton(const Ref<GameObject>& holder, bool held) {
  holder->GetComponent<Button>()->setInteractable(!held);
}

}  // namespace bg
