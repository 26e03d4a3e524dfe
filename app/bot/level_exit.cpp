/*
 * Watches the level controller's two end panels and, once one has stood long enough, records the
 * outcome and presses a button on it. The controller is looked up once per scene and its fields
 * are read by name, so the same code serves each controller type. sceneLoaded() must reset the
 * state between levels, since the outcome is written only once per scene.
 */
#include "level_exit.h"

#include "platform/content/field_value.h"
#include "platform/content/registry.h"
#include "platform/store/progress_store.h"
#include "screen_buttons.h"

namespace bg {

namespace {

// A field of the controller read through the registry (every controller has
// the same names for these).
GameObject* objectField(Component& c, const char* name) {
  const TypeInfo* t = Registry::instance().typeOf(c);
  const FieldInfo* f = t ? t->field(name) : nullptr;
  const auto o = f ? referencedObject(c, *f) : std::nullopt;
  return o ? o->tryGet() : nullptr;
}

int intField(Component& c, const char* name) {
  // The kind is checked before the cast, so other types are never read as an int; -1 stands for a
  // field that is missing, an array or not an int.
  const TypeInfo* t = Registry::instance().typeOf(c);
  const FieldInfo* f = t ? t->field(name) : nullptr;
  return f && f->kind == FieldKind::Int && !f->isArray ? *static_cast<int32_t*>(f->address(&c)) : -1;
}

bool showing(const GameObject* o) { return o && o->activeInHierarchy(); }

}  // namespace

void LevelExit::sceneLoaded() {
  searched_ = false;
  controller_ = {};
  plan_ = nullptr;
  sceneStart_ = engine_.time().time;
  completeSince_ = failedSince_ = -1;
  written_ = false;
  retry_ = true;
}

void LevelExit::find() {
  // Set before the search, so a scene without a controller is searched once, not every frame.
  searched_ = true;
  for (const ModePlan& p : campaign_.plans())
    if (Component* c = engine_.findComponentByType(p.controller)) {
      controller_ = Ref<Component>(c->handle());
      plan_ = campaign_.planForController(p.controller);
      return;
    }
}

void LevelExit::input() {
  if (engine_.sceneLoadPending()) return;
  if (!searched_) find();
  Component* c = controller_.tryGet();
  if (!c || !plan_) return;  // not a level
  const double now = engine_.time().unscaledTime;
  const bool complete = showing(objectField(*c, "LevelCompeletePanal"));
  const bool failed = !complete && showing(objectField(*c, "LevelFailedPanal"));
  // A hidden panel loses its time: one seen at 10.0, gone at 11.5 and back at 12.0 is acted on
  // from 14.0.
  if (!complete) completeSince_ = -1;
  if (!failed) failedSince_ = -1;
  // The game time is taken at first sight, which keeps the settling wait out of the reported time.
  if (complete && completeSince_ < 0) completeSince_ = now, outcomeAt_ = engine_.time().time;
  if (failed && failedSince_ < 0) failedSince_ = now, outcomeAt_ = engine_.time().time;
  if (complete && now >= completeSince_ + kSettle) act(true);
  if (failed && now >= failedSince_ + kSettle) act(false);
}

void LevelExit::act(bool completed) {
  Component& c = *controller_;
  GameObject* panel = objectField(c, completed ? "LevelCompeletePanal" : "LevelFailedPanal");
  // act() runs again each frame while the panel stands; this guard keeps one failure from being
  // counted many times, while the press below is repeated.
  if (!written_) {
    written_ = true;
    const int level = intField(c, "levelno");
    campaign_.levelPlayed(*plan_, level, intField(c, "Busno"), completed, outcomeAt_ - sceneStart_,
                          progressStore().GetInt("Cash"));
    if (!completed) {
      // Must follow levelPlayed(), whose count it reads.
      retry_ = campaign_.retry(*plan_, level);
      if (!retry_)
        campaign_.giveUp(std::string(modeName(plan_->mode)) + " level " + std::to_string(level) + " failed " +
                         std::to_string(Campaign::kMaxTries) + " times");
    }
  }
  const char* word = completed ? "Next" : retry_ ? "Restart" : "Menu";
  if (Button* b = panel ? bot::shownButton(*panel, "GameMangerUIFunc", word) : nullptr) b->press();
}

}  // namespace bg
