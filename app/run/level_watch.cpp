#include "level_watch.h"

#include "scene_query.h"

namespace bg {

namespace {
constexpr const char* kControllers[] = {"GameManager", "GameManager1", "GameManager2"};
}  // namespace

void LevelWatch::sceneLoaded() {
  controllers_.clear();
  searched_ = false;
  completeShown_ = false;
  failedShown_ = false;
}

bool LevelWatch::panelShown(const char* field) const {
  for (const Ref<Component>& ref : controllers_) {
    Component* c = ref.tryGet();
    const GameObject* panel = c ? objectInField(*c, field).tryGet() : nullptr;
    if (panel && panel->activeInHierarchy()) return true;
  }
  return false;
}

void LevelWatch::endFrame() {
  if (!searched_) {
    searched_ = true;
    for (const char* type : kControllers)
      if (Component* c = engine_.findComponentByType(type)) controllers_.push_back(Ref<Component>(c->handle()));
  }
  const bool complete = panelShown("LevelCompeletePanal");
  const bool failed = panelShown("LevelFailedPanal");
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
