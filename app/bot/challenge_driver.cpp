#include "challenge_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "challenge/game_manager1.h"
#include "bot_environment.h"
#include "flat_math.h"
#include "platform/vehicle/bus_vehicle.h"

namespace bg {

namespace {
// The gap between two clicks on a button.
constexpr double kClickGap = 0.5;
// How far the bot looks around for hazards, m.
constexpr float kHazardRange = 70;
// Speeds the bot plans with along the arrows, m/s and m/s^2.
constexpr float kCruise = 14;
constexpr float kLateralAccel = 2.4f;
constexpr float kPlannedBraking = 2.2f;
constexpr float kFinishSpeed = 9;
// Arrows searched ahead of the last one reached.
constexpr int kArrowWindow = 12;
// A coin this far off the route or nearer than this to the bus's front is left alone.
constexpr float kCoinReach = 5;
constexpr float kCoinTooClose = 4;
// A coin is left alone when the way to it passes this near a hazard (beyond the bus's half width).
constexpr float kCoinClearance = 1.3f;
// Past the last arrow the bus comes to rest this far on.
constexpr float kRunOut = 20;

using bot::Flat;

// Shorter than this, a step between arrows gives no direction.
constexpr float kNoDirection = 1e-4f;

using bot::dot;
using bot::flat;
using bot::length;
using bot::shown;
using bot::unitOr;

// The bot at a share of its pace (BUSGAME_BOT_PACE): its speed at every point
// of the road scales with it; the grip it asks for in bends, its braking and
// its throttle with its square, since v^2 = 2 a s keeps the same speed
// profile scaled.
bot::PilotSettings pacedSettings(float pace) {
  bot::PilotSettings s;
  s.cruise *= pace;
  s.cornerSpeed *= pace;
  s.finishSpeed *= pace;
  s.avoidSpeed *= pace;
  s.lateralAccel *= pace * pace;
  s.brakeAccel *= pace * pace;
  return s;
}

bool shownImage(const Ref<Image>& i) {
  const Image* img = i.tryGet();
  return img && img->gameObject().activeInHierarchy();
}
}  // namespace

ChallengeDriver::ChallengeDriver(Engine& engine)
    : engine_(engine),
      view_(engine),
      pace_(bot::botEnvironment().pace),
      pilot_(pacedSettings(pace_)),
      shortcut_(bot::botEnvironment().shortcut),
      debug_(bot::botEnvironment().debug) {}

void ChallengeDriver::sceneLoaded() {
  view_.forget();
  pilot_.forget();
  looked_ = false;
  arrows_.clear();
  arrowSpeed_.clear();
  stops_.clear();
  coins_.clear();
  at_ = 0;
  nextPress_ = 0;
}

void ChallengeDriver::look() {
  if (looked_) return;
  const GameObject* first = engine_.FindWithTag("GuideArrow").tryGet();
  const GameObject* row = first ? first->parent().tryGet() : nullptr;
  if (!row) return;  // the level is not on screen yet
  looked_ = true;
  for (const GameObject* a : row->children())
    if (a->activeInHierarchy() && a->tag() == "GuideArrow") arrows_.push_back(flat(a->position()));
  const size_t n = arrows_.size();

  // The speed each arrow allows: the bend it starts, then braking planned back from every later one.
  const float cruise = kCruise * pace_, lateral = kLateralAccel * pace_ * pace_;
  arrowSpeed_.assign(n, cruise);
  for (size_t i = 1; i + 1 < n; ++i) {
    const Flat in = unitOr(arrows_[i] - arrows_[i - 1], {0, 1}, kNoDirection);
    const Flat out = unitOr(arrows_[i + 1] - arrows_[i], {0, 1}, kNoDirection);
    const float turn = std::acos(std::clamp(dot(in, out), -1.0f, 1.0f));
    const float curvature = turn / std::max(length(arrows_[i + 1] - arrows_[i]), 1.0f);
    if (curvature > 1e-4f) arrowSpeed_[i] = std::min(cruise, std::sqrt(lateral / curvature));
  }
  if (n) arrowSpeed_[n - 1] = kFinishSpeed * pace_;
  for (size_t i = n; i-- > 1;) {
    const float d = length(arrows_[i] - arrows_[i - 1]);
    arrowSpeed_[i - 1] = std::min(arrowSpeed_[i - 1],
                                  std::sqrt(arrowSpeed_[i] * arrowSpeed_[i] + 2 * kPlannedBraking * pace_ * pace_ * d));
  }

  auto nearestArrow = [&](Flat p) {
    int best = 0;
    for (size_t i = 1; i < n; ++i)
      if (length(arrows_[i] - p) < length(arrows_[best] - p)) best = static_cast<int>(i);
    return best;
  };
  for (const char* tag : {"Pick", "Drop"})
    for (const Ref<GameObject>& v : engine_.FindGameObjectsWithTag(tag)) {
      const Flat c = flat(v->position());
      stops_.push_back({v, c, nearestArrow(c)});
    }
  std::sort(stops_.begin(), stops_.end(), [](const Stop& a, const Stop& b) { return a.arrow < b.arrow; });
  for (const Ref<GameObject>& c : engine_.FindGameObjectsWithTag("Coin")) coins_.push_back(c);
  // The race opponent keeps to its own lane (the level tool checks that the
  // lanes never meet), so the bot races in its lane and does not wait for it.
}

void ChallengeDriver::advance(const bot::BusView& bus) {
  const int n = static_cast<int>(arrows_.size());
  int best = at_;
  for (int i = at_; i < std::min(n, at_ + kArrowWindow); ++i)
    if (length(arrows_[i] - bus.position) < length(arrows_[best] - bus.position)) best = i;
  at_ = best;
}

bool ChallengeDriver::behindHazard(const bot::BusView& bus, Flat coin) const {
  // The bus's body sweeps a lane of its width (and some room) to the coin,
  // from its rear as much as from its front: turning in while the rear is
  // still beside a barrier clips it.
  const float room = bus.halfWidth + kCoinClearance;
  for (const float end : {bus.halfLength, -bus.halfLength}) {
    const Flat from = bus.position + bus.forward * end;
    const Flat d = coin - from;
    const float len2 = std::max(dot(d, d), 1e-6f);
    for (const bot::Hazard& h : hazards_) {
      if (h.traffic) continue;
      for (const Flat& q : h.outline) {
        const float t = std::clamp(dot(q - from, d) / len2, 0.0f, 1.0f);
        if (length(q - (from + d * t)) < room) return true;
      }
    }
  }
  return false;
}

bot::Goal ChallengeDriver::shortcutGoal(const bot::BusView& bus) const {
  const int n = static_cast<int>(arrows_.size());
  bot::Goal goal;
  goal.to = arrows_[n - 1];
  goal.arriveSpeed = kCruise * pace_;
  for (const Stop& s : stops_)
    if (shown(s.volume)) {
      goal.to = s.centre;
      goal.restAt = true;
      break;
    }
  goal.along = unitOr(goal.to - bus.position, bus.forward, kNoDirection);
  if (!goal.restAt && length(goal.to - bus.position) < 12) {
    // Through the finish and on.
    goal.to = goal.to + goal.along * kRunOut;
    goal.restAt = true;
  }
  return goal;
}

bot::Goal ChallengeDriver::goalFor(const bot::BusView& bus) {
  if (shortcut_) return shortcutGoal(bus);
  const int n = static_cast<int>(arrows_.size());
  const float reach = std::max(12.0f, 6 + 0.9f * std::fabs(bus.speed));
  int g = std::min(at_ + 1, n - 1);
  while (g < n - 1 && length(arrows_[g] - bus.position) < reach) ++g;
  auto lineInto = [&](int i) { return unitOr(arrows_[i] - arrows_[std::max(i - 1, 0)], bus.forward, kNoDirection); };

  bot::Goal goal;
  goal.to = arrows_[g];
  goal.along = lineInto(g);
  goal.arriveSpeed = arrowSpeed_[g];
  if (g == n - 1 && length(arrows_[g] - bus.position) < reach) {
    // Through the last arrow (the finish) and on to rest on the road beyond it.
    goal.to = {arrows_[g].x + goal.along.x * kRunOut, arrows_[g].z + goal.along.z * kRunOut};
    goal.restAt = true;
  }

  // A stop on the way: come to rest in it.
  for (const Stop& s : stops_) {
    if (!shown(s.volume) || s.arrow < at_ || s.arrow > g + 1) continue;
    goal.to = s.centre;
    goal.along = lineInto(std::max(s.arrow, 1));
    goal.restAt = true;
    return goal;
  }

  // A coin on the way, before the goal: drive through it.
  const Flat front = {bus.position.x + bus.forward.x * bus.halfLength, bus.position.z + bus.forward.z * bus.halfLength};
  const float toGoal = dot(goal.to - front, goal.along);
  float nearest = 1e9f;
  for (const Ref<GameObject>& c : coins_) {
    if (!shown(c)) continue;
    const Flat p = flat(c->position());
    const float ahead = dot(p - front, bus.forward);
    if (ahead < kCoinTooClose || ahead > toGoal || ahead > nearest) continue;
    // Near the line into the goal.
    const Flat rel = p - goal.to;
    const float side = std::fabs(rel.x * goal.along.z - rel.z * goal.along.x);
    if (side > kCoinReach || behindHazard(bus, p)) continue;
    nearest = ahead;
    goal.to = p;
  }
  return goal;
}

void ChallengeDriver::input() {
  GameManager1* gm = GameManager1::Instance.tryGet();
  BusVehicle* bus = view_.bus();
  if (!gm || !bus) return;  // not a challenge level: nothing for this driver
  if (shown(gm->LevelCompeletePanal) || shown(gm->LevelFailedPanal)) {
    bus->setInputs(0, 1, 0);
    return;
  }
  const double now = engine_.time().unscaledTime;
  const bool instruction = shown(gm->InstructionPanal);
  const bot::BusView bv = view_.busView();
  if (instruction) {
    if (now >= nextPress_ && view_.pressButton("GameMangerUIFunc", "Skip", gm->InstructionPanal.tryGet()))
      nextPress_ = now + kClickGap;
    bus->setInputs(0, 0, 0);
    return;
  }
  // The countdown or a stop holds the bus: hands off.
  if (shownImage(gm->CountDown) || !bv.controlsActive) {
    bus->setInputs(0, 0, 0);
    return;
  }
  if (!bv.engineRunning) {
    if (now >= nextPress_ && view_.pressEngine()) nextPress_ = now + kClickGap;
    bus->setInputs(0, 0, 0);
    return;
  }
  look();
  if (arrows_.size() < 2) {
    bus->setInputs(0, 1, 0);
    return;
  }
  advance(bv);
  view_.hazards(bv.position, kHazardRange, hazards_);
  const bot::Goal goal = goalFor(bv);
  const bot::Controls c = pilot_.drive(bv, goal, hazards_, engine_.time().time);
  bus->setInputs(std::min(c.throttle, pace_ * pace_), c.brake, c.steer);
  if (debug_) debugLine(bv, goal, c);
}

void ChallengeDriver::debugLine(const bot::BusView& bus, const bot::Goal& g, const bot::Controls& c) const {
  if (engine_.time().frameCount % 30 != 0) return;
  const auto& d = pilot_.decision();
  std::fprintf(stderr,
               "challenge bot t=%.2f pos=(%.1f,%.1f) v=%.2f | arrow=%d/%zu goal=(%.1f,%.1f)%s arrive=%.1f | want=%.1f "
               "head=%.0f shift=%.1f haz=%d rev=%d round=%d | thr=%.2f brk=%.2f steer=%.2f\n",
               engine_.time().time, bus.position.x, bus.position.z, bus.speed, at_, arrows_.size(), g.to.x, g.to.z,
               g.restAt ? " rest" : "", g.arriveSpeed, d.wanted, d.heading, d.shift, d.hazard, d.reversing ? 1 : 0,
               d.detour ? 1 : 0, c.throttle, c.brake, c.steer);
}

}  // namespace bg
