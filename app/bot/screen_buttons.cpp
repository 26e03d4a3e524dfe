/*
 * Both lookups share one depth-first search, which tries an object's own buttons before its
 * children's and stops at the first match; they differ only in whether a button that is not
 * interactable may match.
 */
#include "screen_buttons.h"

namespace bg::bot {

namespace {

Button* find(const GameObject& o, const std::string& function, const std::string& argument, bool interactableOnly) {
  // An inactive object rules out its whole branch, since nothing beneath it is on screen.
  if (!o.activeInHierarchy()) return nullptr;
  for (const Ref<Button>& r : o.GetComponents<Button>()) {
    Button* b = r.tryGet();
    if (!b || !b->enabled() || b->onClick.function != function) continue;
    if (!argument.empty() && b->onClick.argument != argument) continue;
    if (interactableOnly && !b->interactable()) continue;
    return b;
  }
  for (const GameObject* c : o.children())
    if (Button* b = find(*c, function, argument, interactableOnly)) return b;
  return nullptr;
}

}  // namespace

Button* shownButton(const GameObject& panel, const std::string& function, const std::string& argument) {
  return find(panel, function, argument, true);
}

Button* visibleButton(const GameObject& panel, const std::string& function, const std::string& argument) {
  return find(panel, function, argument, false);
}

}  // namespace bg::bot
