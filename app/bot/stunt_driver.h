#pragma once
// The stunt bot: plays a stunt course like a person, from what is on screen
// and where the bus is, during the frame's input step. It keeps its hands off
// while the start countdown holds the bus, then drives along the course's
// guide arrows (the "GuideArrow" children of the course's "GuideArrows"
// object, in driving order) at the bus's full speed, which is what the jumps
// need, or at the speed an arrow's sign shows for the jump ahead, lets the
// wheels alone while the bus is in the air, brakes back to its cruising speed
// after a speed pad, waits for released rollers to cross in front of it and
// for sweeping blocks to go by, stops after the finish line, and when the run
// fails takes the paid continue if the coin label shows enough coins and the
// free one if not, then picks up the arrows from where the bus stands.
#include <vector>

#include "bot_pilot.h"
#include "bot_view.h"
#include "platform/core/engine.h"

namespace bg {

class StuntDriver : public System {
 public:
  explicit StuntDriver(Engine& engine);
  void input() override;
  void sceneLoaded() override;

  // How many continues the bot has used in this scene (for its debug line).
  int continues() const { return continues_; }

 private:
  // The active course's guide arrows and rollers, looked up once per course.
  void collect();
  // After a continue: the arrows go on from the one nearest the bus.
  void pickUpArrows(const bot::BusView& bus);
  // The arrow the bus heads for, advanced as the bus passes arrows.
  int currentArrow(const bot::BusView& bus);
  // How far ahead the bus's centre must come to rest to let rolling rollers
  // cross in front of it; negative when none is coming.
  float holdShortOfRollers(const bot::BusView& bus, bot::Flat along) const;
  // The same for blocks sweeping across the road: short of a block's line
  // when it will be over the bus's lane before the bus is past it.
  float holdShortOfSweepers(const bot::BusView& bus, bot::Flat along);
  void continueAfterFailure();
  void debugLine(const bot::BusView& bus, const bot::Controls& c, const char* state) const;

  Engine& engine_;
  bot::View view_;
  bot::Pilot pilot_;
  bool collected_ = false;
  std::vector<bot::Flat> arrows_;
  std::vector<float> signs_;  // per arrow: the speed its sign asks for, 0 for none
  // A sweeping block as seen: its offset across the bus's line, how fast
  // that changes, and the farthest out it has been seen.
  struct Sweeper {
    Ref<GameObject> object;
    float off = 0, speed = 0, reach = 0;
    double seenAt = -1;
  };
  std::vector<Sweeper> sweepers_;
  std::vector<Ref<GameObject>> rollers_;
  int next_ = 0;
  bool pickUp_ = false;  // a continue put the bus back: pick up the arrows from where it stands
  double failedSince_ = -1;  // real time the failed panel was first seen
  int continues_ = 0;
  double nextEnginePress_ = 0;
  bool debug_ = false;
  bool straight_ = false;  // BUSGAME_BOT_STRAIGHT: full throttle, no steering, no continue (for the tests)
};

}  // namespace bg
