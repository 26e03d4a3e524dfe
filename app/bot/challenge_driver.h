#pragma once
// The challenge bot: plays a challenge level like a person, from what is on
// screen and where the bus is, during the frame's input step. It leaves the
// instructions with "Skip", waits out the start countdown, follows the guide
// arrows painted along the road at the speed each bend allows, drives through
// the coins that lie on its way, comes to rest in the pick-up and drop-off
// volumes, keeps its hands off while a stop or the countdown holds the bus,
// and keeps clear of barriers; the race opponent keeps to its own lane.
#include <vector>

#include "bot_pilot.h"
#include "bot_view.h"
#include "platform/core/engine.h"

namespace bg {

class ChallengeDriver : public System {
 public:
  explicit ChallengeDriver(Engine& engine);
  void input() override;
  void sceneLoaded() override;

 private:
  // What a player sees of the level: its guide arrows in order (and the
  // speed each one allows), its stop volumes and its coins.
  void look();
  // The arrow the bus has got to along the route.
  void advance(const bot::BusView& bus);
  bot::Goal goalFor(const bot::BusView& bus);
  // Whether the straight way of the bus's body to a coin passes too near a standing hazard.
  bool behindHazard(const bot::BusView& bus, bot::Flat coin) const;
  // The shortcut driver's goal: straight at the next stop, or the finish, from where the bus is.
  bot::Goal shortcutGoal(const bot::BusView& bus) const;
  void debugLine(const bot::BusView& bus, const bot::Goal& g, const bot::Controls& c) const;

  struct Stop {
    Ref<GameObject> volume;
    bot::Flat centre;
    int arrow = 0;  // the arrow nearest to it
  };

  Engine& engine_;
  bot::View view_;
  float pace_ = 1;  // the share of its own speeds the bot drives at
  bot::Pilot pilot_;
  std::vector<bot::Hazard> hazards_;
  bool looked_ = false;
  std::vector<bot::Flat> arrows_;
  std::vector<float> arrowSpeed_;  // the speed wanted when the bus reaches each arrow
  std::vector<Stop> stops_;
  std::vector<Ref<GameObject>> coins_;
  int at_ = 0;  // the last arrow reached
  double nextPress_ = 0;  // real time; a person does not click twice at once
  // BUSGAME_BOT_SHORTCUT: head straight for the next stop or the finish at
  // full speed, as a player who ignores the road would (the tests check that
  // this loses every challenge level).
  bool shortcut_ = false;
  bool debug_ = false;
};

}  // namespace bg
