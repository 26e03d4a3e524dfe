#include "level_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/way_point_script.h"
#include "game/game_modes.h"
#include "platform/store/progress_store.h"
#include "route/check_point_manager.h"
#include "route/game_manager.h"
#include "run/scene_query.h"

namespace bg::window {

namespace {

// What the report reads of each mode's level controller (its type is the mode table's).
struct ControllerKind {
  GameMode mode;
  const char* coins;  // the mode's coin tally, "" for none
  bool coinLabel;     // the HUD's coin label shows the tally
};
constexpr ControllerKind kControllers[] = {
    {GameMode::Route, "", false},
    {GameMode::Challenge, "CheckPointManager1.coins", false},
    {GameMode::Stunt, "CheckPointManager2.coins", true},
};

std::optional<double> number(Engine& engine, const std::string& typeDotField) {
  const size_t dot = typeDotField.find('.');
  script::FieldName name{typeDotField.substr(0, dot), typeDotField.substr(dot + 1), std::nullopt, typeDotField};
  const FieldValue v = readValue(engine, name);
  if (!v.ok() || v.value.kind != script::Literal::Kind::Number) return std::nullopt;
  return v.value.number;
}

bool shown(const Ref<GameObject>& r) {
  const GameObject* o = r.tryGet();
  return o && o->activeInHierarchy();
}

}  // namespace

std::string minutesAndSeconds(double seconds) {
  const long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// A stop's passengers count only near the bus (a group far off is still waiting for its stop).
constexpr float kStopReach = 40;

std::string LevelReport::stopCount() const {
  const GameManager* gm = GameManager::Instance.tryGet();
  const CheckPointManager* stops = CheckPointManager::instance.tryGet();
  const GameObject* controls = gm ? gm->BusController.tryGet() : nullptr;
  const GameObject* bus = gm ? gm->Bus.tryGet() : nullptr;
  // A stop holds the bus: its player controls are off.
  if (!stops || !controls || !bus || controls->activeInHierarchy()) return "";
  const glm::vec3 at = bus->position();
  auto near = [&](const GameObject& o) { return glm::length(o.position() - at) < kStopReach; };
  // Boarding: those still to walk wait; those who walked (their waypoint count moved on) are on board.
  int waiting = 0, moved = 0;
  for (const List<Ref<GameObject>>* group : {&stops->Pess1, &stops->Pess2})
    for (const Ref<GameObject>& r : *group) {
      const GameObject* p = r.tryGet();
      const WayPointScript* w = p ? p->GetComponent<WayPointScript>().tryGet() : nullptr;
      if (!w || !p->activeInHierarchy() || !near(*p)) continue;
      ++(w->Count > 0 && !w->MoveToward ? moved : waiting);
    }
  if (waiting + moved > 0) return "On board " + std::to_string(moved) + "  \xC2\xB7  waiting " + std::to_string(waiting);
  int seated = 0, off = 0;
  for (const Ref<GameObject>& r : stops->LP1) {
    const GameObject* p = r.tryGet();
    const WayPointScript* w = p ? p->GetComponent<WayPointScript>().tryGet() : nullptr;
    if (!w || !p->activeInHierarchy() || !near(*p)) continue;
    ++(w->Count > 0 && !w->MoveToward1 ? off : seated);
  }
  if (seated + off > 0) return "Off the bus " + std::to_string(off) + "  \xC2\xB7  on board " + std::to_string(seated);
  return "";
}

void LevelReport::sceneLoaded() {
  searched_ = false;
  controllers_.clear();
  notes_ = {};
  playing_ = 0;
}

// The loader waits this long before the menu (1 s, 5 s and 1 s of game time).
constexpr double kLoaderSeconds = 7;

void LevelReport::findControllers() {
  searched_ = true;
  loader_ = engine_.findComponentByType("Load") != nullptr;
  loaderFrom_ = engine_.time().time;
  cashAtStart_ = progressStore().GetInt("Cash");
  soundLabels_.clear();
  if (!soundCaption_.empty())
    engine_.forEachObject([&](GameObject& o) {
      if (Ref<Label> l = o.GetComponent<Label>(); l.live() && l->text().rfind("Sound: ", 0) == 0)
        soundLabels_.push_back(l);
    });
  for (const ControllerKind& kind : kControllers) {
    Component* c = engine_.findComponentByType(modeInfo(kind.mode).controller);
    if (!c) continue;
    Controller k;
    k.component = Ref<Component>(c->handle());
    k.complete = objectInField(*c, "LevelCompeletePanal");
    k.failed = objectInField(*c, "LevelFailedPanal");
    k.instructions = objectInField(*c, "InstructionPanal");
    if (kind.coinLabel) k.coinLabel = objectInField(*c, "m_Coin_Lable");
    k.coinsField = kind.coins;
    controllers_.push_back(std::move(k));
  }
}

void LevelReport::endFrame() {
  if (!searched_) findControllers();
  notes_ = {};
  notes_.stopCount = stopCount();
  if (loader_)
    notes_.loading = static_cast<float>(std::clamp((engine_.time().time - loaderFrom_) / kLoaderSeconds, 0.0, 1.0));
  for (const Ref<Label>& l : soundLabels_)
    if (const Label* label = l.tryGet()) notes_.labelText[label] = soundCaption_;
  for (const Controller& k : controllers_) {
    if (!k.component.live()) continue;
    const bool complete = shown(k.complete), failed = shown(k.failed);
    const Time& time = engine_.time();
    if (!complete && !failed && !shown(k.instructions) && time.timeScale > 0) playing_ += time.unscaledDeltaTime;
    // The mode's coin tally as text ("" for a mode without coins).
    const std::optional<double> tally = k.coinsField.empty() ? std::nullopt : number(engine_, k.coinsField);
    const std::string coins = tally ? std::to_string(std::lround(tally.value())) : "";
    if (complete || failed) {
      std::vector<std::string> lines;
      if (complete) {
        const int64_t paid = int64_t{progressStore().GetInt("Cash")} - cashAtStart_;
        lines.push_back("Earned: $" + std::to_string(std::max<int64_t>(paid, 0)));
      }
      if (!coins.empty()) lines.push_back("Coins: " + coins);
      lines.push_back("Time: " + minutesAndSeconds(playing_));
      notes_.extraLines[(complete ? k.complete : k.failed).tryGet()] = std::move(lines);
    }
    // The stunt's coin label is written only when a coin is taken, so after
    // a restart it reads 0 while the tally the paid continue counts is kept.
    if (!coins.empty() && shown(k.coinLabel))
      if (const Label* l = k.coinLabel->GetComponent<Label>().tryGet()) notes_.labelText[l] = coins;
  }
}

}  // namespace bg::window
