/*
 * Polls the level panels at the end of each frame and turns their visibility into a result that
 * stays set after the panel goes. The first endFrame() of a scene looks up the controllers and
 * caches them with their panel fields; sceneLoaded() drops that cache but leaves the last result
 * and its time standing.
 */
#include "level_watch.h"

#include "game/game_modes.h"
#include "platform/content/field_value.h"

namespace bg {

void LevelWatch::sceneLoaded() {
  controllers_.clear();
  searched_ = false;
  completeShown_ = false;
  failedShown_ = false;
}

bool LevelWatch::panelShown(const FieldInfo* Controller::*field) const {
  for (const Controller& controller : controllers_) {
    Component* c = controller.component.tryGet();
    const FieldInfo* f = controller.*field;
    // A controller that is gone, a missing field or an empty reference counts as a hidden panel.
    const GameObject* panel = c && f ? referencedObject(*c, *f).value_or(Ref<GameObject>()).tryGet() : nullptr;
    if (panel && panel->activeInHierarchy()) return true;
  }
  return false;
}

void LevelWatch::endFrame() {
  if (!searched_) {
    // Set before the search, so a scene without controllers is not searched again every frame.
    searched_ = true;
    for (const ModeInfo& mode : kModes)
      if (Component* c = engine_.findComponentByType(mode.controller)) {
        // A reference field that is not an array, as the summary has always read it.
        auto panelField = [&](const char* name) -> const FieldInfo* {
          const TypeInfo* t = Registry::instance().typeOf(*c);
          const FieldInfo* f = t ? t->field(name) : nullptr;
          return f && !f->isArray ? f : nullptr;
        };
        controllers_.push_back({Ref<Component>(c->handle()), panelField("LevelCompeletePanal"), panelField("LevelFailedPanal")});
      }
  }
  const bool complete = panelShown(&Controller::complete);
  const bool failed = panelShown(&Controller::failed);
  // A panel that appears counts from now; of two that appear on the same
  // frame the complete panel wins.
  if (failed && !failedShown_) {
    result_ = Result::Failed;
    shownAt_ = engine_.time().unscaledTime;
  }
  if (complete && !completeShown_) {
    result_ = Result::Completed;
    shownAt_ = engine_.time().unscaledTime;
  }
  // Stored even when false: a panel hidden and shown again gets a new time, one that stays up
  // keeps its first.
  completeShown_ = complete;
  failedShown_ = failed;
}

const char* resultName(LevelWatch::Result r) {
  switch (r) {
    case LevelWatch::Result::Completed:
      return "completed";
    case LevelWatch::Result::Failed:
      return "failed";
    case LevelWatch::Result::None:
      break;
  }
  return "none";
}

}  // namespace bg
