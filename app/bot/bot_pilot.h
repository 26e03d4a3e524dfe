#pragma once
// The bot's hands on the wheel: pure-pursuit steering along a line into the
// route marker, speed chosen for the turn ahead and for how the bus must meet
// the marker (at rest for a stop, slowly for a marker whose next leg it cannot
// see yet), and room kept from hazards: it waits for traffic in its way, waits
// in front of things falling or about to fall onto its way until they have
// come to rest, and steers around a standing obstacle.
#include <map>
#include <vector>

#include "bot_view.h"

namespace bg::bot {

// Where the bus should go now.
struct Goal {
  Flat to;       // the marker's centre
  Flat along;    // unit: the line the bus follows into the marker
  bool restAt = false;    // come to rest with the bus's centre at `to`
  float arriveSpeed = 0;  // otherwise the speed wanted when the front reaches the marker
};

struct Controls {
  float throttle = 0, brake = 0, steer = 0;
};

// Tuning, in metres, seconds and metres per second.
struct PilotSettings {
  float cruise = 14;          // on a straight, capped by the bus's own top speed
  float cornerSpeed = 6.5f;   // into a plain marker: the next leg may turn sharply
  float finishSpeed = 8;
  float lateralAccel = 2.6f;  // for the speed through a curve
  float brakeAccel = 3;       // planned braking, well inside what the brakes give
  float trafficGap = 3;       // left between the bus's nose and crossing traffic it waits for
  int trafficLookahead = 5;   // s: how far ahead crossing traffic is foreseen (a quick bus meets it sooner)
  float lookMin = 6, lookPerSpeed = 0.9f, lookMax = 22;
  float clearance = 1.3f;     // kept on each side of the bus from a hazard
  float avoidSpeed = 7;       // while moving over round a hazard
  float avoidLead = 14;       // moving over starts this far before it
  float maxShift = 7;         // off the line at most: a road is only so wide
  float settleTime = 1;       // a loose thing has lain still this long before it counts as standing
  float fallWatch = 30;       // how far ahead (beyond the stopping distance) falling things are watched
  float fallMargin = 2;       // extra width each side watched for falling things, which may bounce
  float sprungRadius = 15;    // a thing hanging overhead this near one that moves may come down too
  float fallGap = 8;          // the front stops this far short of falling things
  bool waitForTraffic = true; // off: drive on into crossing traffic (to check the junctions' timing)
};

class Pilot {
 public:
  explicit Pilot(PilotSettings s = {}) : s_(s) {}
  // The inputs for this frame; `now` is game time (hazard speeds are measured with it).
  Controls drive(const BusView& bus, const Goal& goal, const std::vector<Hazard>& hazards, double now);
  // A new scene: what was learnt about its hazards is stale.
  void forget();

  // For the debug line: what the last call decided.
  struct Decision {
    float wanted = 0;    // speed
    float heading = 0;   // degrees off the look-ahead point, positive to the right
    float shift = 0;     // sideways move of the look-ahead point around a hazard
    int hazard = -1;     // the hazard that shaped the decision
    bool reversing = false;
    bool detour = false;  // going round for another try at the marker
    enum class Wait { None, Traffic, Falling };
    Wait waiting = Wait::None;  // what holds the bus back, if anything
  };
  const Decision& decision() const { return d_; }

 private:
  struct Seen {
    Flat centre;
    float height = 0;
    Flat velocity;
    double at = 0;
    double lastMoved = -1e9;
  };
  struct Blocking {
    const Hazard* hazard = nullptr;
    float near = 0;  // along the corridor, from the bus's centre
  };
  void track(const std::vector<Hazard>& hazards, double now);
  bool moving(const Hazard& h, double now) const;
  // A loose thing that moved (fell, rolled, was pushed) within the settle time.
  bool settling(const Hazard& h, double now) const;
  // The nearest loose thing over the corridor that is falling or settling, or
  // hangs overhead near one that moved lately and so may come down too.
  Blocking firstFalling(const std::vector<Hazard>& hazards, Flat from, Flat dir, float reachAhead, float halfWidth,
                        float roof, double now) const;
  // The nearest moving vehicle that overlaps the corridor from `from` along
  // `dir`, now or where it will be in the next three seconds.
  Blocking firstTraffic(const std::vector<Hazard>& hazards, Flat from, Flat dir, float reachAhead, float halfWidth,
                        double now) const;
  // The smallest sideways move off the line (through `origin` along `a`)
  // that keeps a lane of `halfWidth` clear of the standing hazards between
  // `from` and `to` along the line.
  struct Offset {
    bool clear = true;
    float shift = 0;   // positive to the right
    int hazard = -1;
    float ahead = 0;   // when not clear: where the first hazard begins along the line
  };
  // Things hanging above `roof` are no obstacle (they may fall: see firstFalling).
  Offset offsetAround(const std::vector<Hazard>& hazards, Flat origin, Flat a, float from, float to, float halfWidth,
                      float roof, double now) const;
  float steerFor(const BusView& bus, Flat target) const;

  PilotSettings s_;
  std::map<int, Seen> seen_;
  Decision d_;
  double stuckSince_ = -1;
  double reverseUntil_ = -1;
  float reverseSteer_ = 0;
  bool detour_ = false;  // going round for another try at a missed marker
  Flat detourFor_;
};

}  // namespace bg::bot
