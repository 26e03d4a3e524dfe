// The vehicle reports engine starts and stops; the route level relies on them:
// the let's-go prompt after a start through the dashboard toggle, the start
// prompt taken away once the engine runs or stops, and TOfE for the pump.
// Each reaction is its own step: a fault in one is reported against its
// component and neither cuts the vehicle's own toggle short nor the other.
#include "game_types.h"
#include "platform/core/engine.h"
#include "platform/vehicle/engine_events.h"
#include "route/game_manager.h"
#include "sound/coll_voices.h"

namespace bg {

namespace {
void hideStartPrompt(GameManager& gm) {
  gm.StartButton->setEnabled(false);
  gm.TurnONEng->SetActive(false);
}

// Runs f on the live route level controller, if there is one.
template <class F>
void withController(F&& f) {
  if (GameManager* gm = GameManager::Instance.tryGet()) gm->engine().guard(*gm, [&] { f(*gm); });
}
}  // namespace

void installGameHooks() {
  EngineEvents& events = EngineEvents::instance();
  events.startedByToggle = [] {
    if (CollVoices* voices = CollVoices::Inst.tryGet())
      voices->engine().guard(*voices, [&] { voices->LetsGoVoiceOver(); });
    withController(hideStartPrompt);
  };
  events.stopped = [] {
    withController([](GameManager& gm) {
      gm.TOfE = true;
      hideStartPrompt(gm);
    });
  };
  events.startedDirectly = [] { withController([](GameManager& gm) { gm.TOfE = false; }); };
}

}  // namespace bg
