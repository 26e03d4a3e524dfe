#pragma once
// The route bot: plays a route level like a person, from what is on screen
// and where the bus is, during the frame's input step. It leaves the
// instructions with "Skip", starts the engine when the prompt asks, drives
// along the route markers the guidance shows, comes to rest in stop volumes,
// opens the door when the door button appears, stops the engine when the pump
// asks, and keeps its hands off while a stop sequence holds the bus. It waits
// for crossing traffic and for rocks coming down, and steers round what lies
// on the road.
#include <vector>

#include "bot_pilot.h"
#include "bot_view.h"
#include "platform/core/engine.h"

namespace bg {

class RouteDriver : public System {
 public:
  explicit RouteDriver(Engine& engine);
  // Looks at the scene and sets the bus's inputs or presses buttons.
  void input() override;
  void sceneLoaded() override;

 private:
  // Presses the buttons the screen asks for: "Skip", the engine button for
  // either engine prompt, the door button.
  void pressButtons(const bot::Screen& screen, bool engineRunning);
  // The goal for the marker shown, with the leg the bus follows into it.
  bot::Goal goalFor(const bot::MarkerView& marker, const bot::BusView& bus);
  void debugLine(const bot::BusView& bus, const bot::MarkerView* marker, const bot::Controls& c) const;
  // Keeps count of how long a hazard held the bus back; with debugging on,
  // prints one line for each wait when the bus drives on.
  void noteWait(const bot::BusView& bus);

  Engine& engine_;
  bot::View view_;
  bot::Pilot pilot_;
  std::vector<bot::Hazard> hazards_;
  // The leg: from the marker before (or where the bus stood) to the one shown.
  Ref<GameObject> legMarker_;
  bot::Flat legFrom_;
  bot::Flat lastMarkerPoint_;
  bool haveLastMarker_ = false;
  // BUSGAME_BOT_SHORTCUT: steer straight at the marker shown at full speed,
  // as a player who ignores the road would (the tests check that the road is
  // the quicker way on every level).
  bool shortcut_ = false;
  double nextEnginePress_ = 0;  // real time; a person does not click twice at once
  struct Wait {
    bot::Pilot::Decision::Wait kind = bot::Pilot::Decision::Wait::None;
    double since = 0, lastHeld = 0, atRest = 0;  // game time
    bot::Flat where;
  } wait_;
  bool debug_ = false;
};

}  // namespace bg
