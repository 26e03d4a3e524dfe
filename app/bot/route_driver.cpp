#include "route_driver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bot_environment.h"
#include "flat_math.h"
#include "platform/vehicle/bus_vehicle.h"
#include "route/game_manager.h"

namespace bg {

namespace {
// The gap between two clicks on the engine button.
constexpr double kClickGap = 0.5;
// How far the bot looks around for hazards, m.
constexpr float kHazardRange = 70;

// A leg shorter than this gives no direction: the bus keeps its heading.
constexpr float kNoDirection = 1;

bot::PilotSettings settingsFromEnvironment() {
  bot::PilotSettings s;
  s.waitForTraffic = !bot::botEnvironment().careless;
  return s;
}
}  // namespace

RouteDriver::RouteDriver(Engine& engine)
    : engine_(engine),
      view_(engine),
      pilot_(settingsFromEnvironment()),
      shortcut_(bot::botEnvironment().shortcut),
      debug_(bot::botEnvironment().debug) {}

void RouteDriver::sceneLoaded() {
  view_.forget();
  pilot_.forget();
  legMarker_ = {};
  haveLastMarker_ = false;
  nextEnginePress_ = 0;
  wait_ = {};
}

void RouteDriver::pressButtons(const bot::Screen& screen, bool engineRunning) {
  if (screen.instruction) view_.pressSkip();
  const double now = engine_.time().unscaledTime;
  const bool wantsToggle = (screen.engineOnPrompt && !engineRunning) || (screen.engineOffPrompt && engineRunning);
  if (wantsToggle && now >= nextEnginePress_ && view_.pressEngine()) nextEnginePress_ = now + kClickGap;
  if (screen.doorButton) view_.pressDoor();
}

bot::Goal RouteDriver::goalFor(const bot::MarkerView& marker, const bot::BusView& bus) {
  if (marker.object != legMarker_) {
    legFrom_ = haveLastMarker_ ? lastMarkerPoint_ : bus.position;
    legMarker_ = marker.object;
  }
  lastMarkerPoint_ = marker.point;
  haveLastMarker_ = true;

  bot::Goal g;
  g.to = marker.point;
  // The shortcut driver heads for the marker from wherever the bus is, the
  // road notwithstanding; the bot keeps to the leg between the markers.
  const bot::Flat from = shortcut_ ? bus.position : legFrom_;
  g.along = bot::unitOr({marker.point.x - from.x, marker.point.z - from.z}, bus.forward, kNoDirection);
  // The finish counts only when passed heading along it: come in on its line.
  if (marker.sign == bot::Sign::Finish &&
      marker.facing.x * g.along.x + marker.facing.z * g.along.z > 0)
    g.along = marker.facing;
  const bot::PilotSettings s;
  g.restAt = bot::isStop(marker.sign);
  g.arriveSpeed = marker.sign == bot::Sign::Finish ? s.finishSpeed : marker.last ? 4.0f : s.cornerSpeed;
  // Nor does it slow for a corner it cannot see the road round.
  if (shortcut_ && !g.restAt && marker.sign != bot::Sign::Finish) g.arriveSpeed = s.cruise;
  return g;
}

void RouteDriver::input() {
  GameManager* gm = view_.controller();
  BusVehicle* bus = view_.bus();
  if (!gm || !bus) return;  // not a route level: nothing a driver can do
  const bot::Screen screen = view_.screen();
  if (screen.complete || screen.failed) {
    bus->setInputs(0, 1, 0);
    return;
  }
  const bot::BusView bv = view_.busView();
  pressButtons(screen, bv.engineRunning);

  // A stop sequence holds the bus, or the engine is off: hands off.
  bot::MarkerView marker;
  if (!bv.controlsActive || !bv.engineRunning || screen.instruction || !view_.marker(marker)) {
    bus->setInputs(0, 0, 0);
    if (debug_) debugLine(bv, nullptr, {});
    return;
  }
  const bot::Goal goal = goalFor(marker, bv);
  view_.hazards(bv.position, kHazardRange, hazards_);
  const bot::Controls c = pilot_.drive(bv, goal, hazards_, engine_.time().time);
  bus->setInputs(c.throttle, c.brake, c.steer);
  noteWait(bv);
  if (debug_) debugLine(bv, &marker, c);
}

void RouteDriver::noteWait(const bot::BusView& bus) {
  using W = bot::Pilot::Decision::Wait;
  const double now = engine_.time().time;
  const W kind = pilot_.decision().waiting;
  if (kind != W::None) {
    if (wait_.kind == W::None) wait_ = {kind, now, now, 0, bus.position};
    wait_.lastHeld = now;
    if (std::fabs(bus.speed) < 0.3f) wait_.atRest += engine_.time().deltaTime;
    return;
  }
  // A moment's let-up is the same wait.
  if (wait_.kind == W::None || now - wait_.lastHeld < 0.5) return;
  if (debug_ && wait_.lastHeld - wait_.since > 0.1)  // not a one-frame glance
    std::fprintf(stderr, "bot waited %.1f s at rest (held back %.1f s) for %s at (%.1f,%.1f), t=%.2f\n",
                 wait_.atRest, wait_.lastHeld - wait_.since, wait_.kind == W::Traffic ? "traffic" : "falling rocks",
                 wait_.where.x, wait_.where.z, wait_.since);
  wait_ = {};
}

void RouteDriver::debugLine(const bot::BusView& bus, const bot::MarkerView* marker, const bot::Controls& c) const {
  if (engine_.time().frameCount % 30 != 0) return;
  const auto& d = pilot_.decision();
  std::fprintf(stderr,
               "bot t=%.2f pos=(%.1f,%.1f) fwd=(%.2f,%.2f) v=%.2f | marker=%d %s (%.1f,%.1f) | want=%.1f head=%.0f "
               "shift=%.1f haz=%d%s rev=%d round=%d | thr=%.2f brk=%.2f steer=%.2f%s\n",
               engine_.time().time, bus.position.x, bus.position.z, bus.forward.x, bus.forward.z, bus.speed,
               marker ? marker->index : -1, marker ? bot::signName(marker->sign) : "-", marker ? marker->point.x : 0,
               marker ? marker->point.z : 0, d.wanted, d.heading, d.shift, d.hazard,
               d.waiting == bot::Pilot::Decision::Wait::Traffic   ? " wait=traffic"
               : d.waiting == bot::Pilot::Decision::Wait::Falling ? " wait=falling"
                                                                  : "",
               d.reversing ? 1 : 0, d.detour ? 1 : 0, c.throttle,
               c.brake, c.steer, bus.controlsActive ? "" : " held");
}


}  // namespace bg
