#include "bot_pilot.h"

#include <algorithm>
#include <cmath>

#include "flat_math.h"

namespace bg::bot {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = 180 / kPi;
// Below this the vehicle steers at its full limit (as its drive model does).
constexpr float kFullSteerSpeed = 10 / 3.6f;
// A standing obstacle is one that has not moved for this long.
constexpr double kStandingAfter = 3;
// Moves slower than this are no moves (sensor noise, a nudge).
constexpr float kMovingSpeed = 0.4f;
// Past the marker by this much without the guidance moving on: the bus missed
// its volume and goes round for another try.
constexpr float kMissedBy = 9;
constexpr float kDetourBack = 28;

Flat unit(Flat a) {
  const float n = length(a);
  return n < 1e-6f ? Flat{0, 1} : a * (1 / n);
}
// The direction a quarter turn to the right of `d` (seen from above, Y up, Z forward).
Flat rightOf(Flat d) { return {d.z, -d.x}; }
// Signed angle from `from` to `to`, radians, positive to the right.
float turnTo(Flat from, Flat to) { return std::atan2(dot(to, rightOf(from)), dot(to, from)); }

}  // namespace

void Pilot::forget() {
  seen_.clear();
  stuckSince_ = reverseUntil_ = -1;
  detour_ = false;
}

void Pilot::track(const std::vector<Hazard>& hazards, double now) {
  for (const Hazard& h : hazards) {
    auto [it, fresh] = seen_.try_emplace(h.id);
    Seen& s = it->second;
    const float height = 0.5f * (h.bottom + h.top);
    if (!fresh && now > s.at + 1e-6) {
      const float dt = static_cast<float>(now - s.at);
      const Flat v = (h.centre - s.centre) * (1 / dt);
      const float climb = (height - s.height) / dt;
      // Smoothed a little: one frame's step is a coarse measure.
      s.velocity = s.velocity * 0.5f + v * 0.5f;
      if (std::hypot(length(v), climb) > kMovingSpeed) s.lastMoved = now;
    } else if (fresh && h.traffic) {
      s.lastMoved = now;  // a vehicle first seen may drive off at any moment
    }
    s.centre = h.centre;
    s.height = height;
    s.at = now;
  }
}

bool Pilot::moving(const Hazard& h, double now) const {
  if (!h.traffic) return false;
  const auto it = seen_.find(h.id);
  return it == seen_.end() || now - it->second.lastMoved < kStandingAfter;
}

bool Pilot::settling(const Hazard& h, double now) const {
  if (!h.loose) return false;
  const auto it = seen_.find(h.id);
  return it != seen_.end() && now - it->second.lastMoved < s_.settleTime;
}

Pilot::Blocking Pilot::firstFalling(const std::vector<Hazard>& hazards, Flat from, Flat dir, float reachAhead,
                                    float halfWidth, float roof, double now) const {
  // Loose things that moved lately, and what hangs overhead near them and may follow.
  std::vector<Flat> stirring;
  for (const Hazard& h : hazards)
    if (settling(h, now)) stirring.push_back(h.centre);
  if (stirring.empty()) return {};
  auto near = [&](const Hazard& h, const std::vector<Flat>& around) {
    for (const Flat& c : around)
      if (length(c - h.centre) < s_.sprungRadius) return true;
    return false;
  };
  std::vector<Flat> threats = stirring;
  for (const Hazard& h : hazards)
    if (h.loose && h.bottom > roof && !settling(h, now) && near(h, stirring)) threats.push_back(h.centre);
  // Stop short of the first of them, or of anything lying among them: not in the middle of a rock fall.
  Blocking best;
  const Flat side = rightOf(dir);
  for (const Hazard& h : hazards) {
    if (!h.loose || !near(h, threats)) continue;
    float ahead = 1e9f, far = -1e9f, left = 1e9f, right = -1e9f;
    for (const Flat& q : h.outline) {
      const Flat r = q - from;
      ahead = std::min(ahead, dot(r, dir));
      far = std::max(far, dot(r, dir));
      left = std::min(left, dot(r, side));
      right = std::max(right, dot(r, side));
    }
    if (far < 0 || ahead > reachAhead || right < -halfWidth || left > halfWidth) continue;
    if (!best.hazard || ahead < best.near) best = {&h, std::max(ahead, 0.0f)};
  }
  return best;
}

Pilot::Blocking Pilot::firstTraffic(const std::vector<Hazard>& hazards, Flat from, Flat dir, float reachAhead,
                                    float halfWidth, double now) const {
  Blocking best;
  const Flat side = rightOf(dir);
  for (const Hazard& h : hazards) {
    if (!moving(h, now)) continue;
    // Checked where it is and where it will be over the next seconds.
    Flat velocity;
    if (const auto it = seen_.find(h.id); it != seen_.end()) velocity = it->second.velocity;
    const bool predict = length(velocity) > kMovingSpeed;
    for (int t = 0; t <= (predict ? s_.trafficLookahead : 0); ++t) {
      const Flat shift = velocity * static_cast<float>(t);
      float near = 1e9f, far = -1e9f, left = 1e9f, right = -1e9f;
      for (const Flat& q : h.outline) {
        const Flat r = q + shift - from;
        near = std::min(near, dot(r, dir));
        far = std::max(far, dot(r, dir));
        left = std::min(left, dot(r, side));
        right = std::max(right, dot(r, side));
      }
      // Where the bus itself will be by then limits how far ahead a future place matters.
      const float reach = t == 0 ? reachAhead : std::min(reachAhead, 6.0f + 14.0f * static_cast<float>(t));
      if (far < 0 || near > reach || right < -halfWidth || left > halfWidth) continue;
      if (!best.hazard || near < best.near) best = {&h, std::max(near, 0.0f)};
      break;
    }
  }
  return best;
}

Pilot::Offset Pilot::offsetAround(const std::vector<Hazard>& hazards, Flat origin, Flat a, float from, float to,
                                  float halfWidth, float roof, double now) const {
  struct Span {
    int id;
    float near, left, right;
  };
  std::vector<Span> spans;
  const Flat side = rightOf(a);
  const float lead = std::max(s_.avoidLead, to - from);
  for (const Hazard& h : hazards) {
    if (moving(h, now)) continue;
    if (h.loose && (settling(h, now) || h.bottom > roof)) continue;  // waited for, or passed under
    Span sp{h.id, 1e9f, 1e9f, -1e9f};
    float far = -1e9f;
    for (const Flat& q : h.outline) {
      const Flat r = q - origin;
      sp.near = std::min(sp.near, dot(r, a));
      far = std::max(far, dot(r, a));
      sp.left = std::min(sp.left, dot(r, side));
      sp.right = std::max(sp.right, dot(r, side));
    }
    // It matters from a little before the bus reaches it until the bus's rear is past it.
    if (far + 1 < from || sp.near - lead > to) continue;
    spans.push_back(sp);
  }
  Offset best;
  if (spans.empty()) return best;
  std::vector<float> candidates{0};
  for (const Span& sp : spans) {
    candidates.push_back(sp.left - halfWidth);
    candidates.push_back(sp.right + halfWidth);
  }
  std::sort(candidates.begin(), candidates.end(), [](float x, float y) { return std::fabs(x) < std::fabs(y); });
  for (const float c : candidates) {
    if (std::fabs(c) > s_.maxShift) break;  // sorted: the rest are further still
    const Span* hit = nullptr;
    for (const Span& sp : spans)
      if (sp.right > c - halfWidth + 1e-3f && sp.left < c + halfWidth - 1e-3f) {
        hit = &sp;
        break;
      }
    if (!hit) {
      best.shift = c;
      if (c != 0) best.hazard = spans.front().id;
      return best;
    }
  }
  best.clear = false;
  const Span* first = &spans.front();
  for (const Span& sp : spans)
    if (sp.near < first->near) first = &sp;
  best.hazard = first->id;
  best.ahead = first->near;
  return best;
}

float Pilot::steerFor(const BusView& bus, Flat target) const {
  const Flat rear = bus.position + bus.forward * bus.rearAxle;
  const Flat to = target - rear;
  const float alpha = turnTo(bus.forward, to);
  const float share = 1 - (1 - bus.steerAtTopSpeed) *
                              std::clamp((std::fabs(bus.speed) - kFullSteerSpeed) /
                                             std::max(bus.topSpeed - kFullSteerSpeed, 0.1f),
                                         0.0f, 1.0f);
  const float limit = std::max(bus.steerLimit * share, 1.0f);
  if (std::fabs(alpha) > kPi / 2) return alpha > 0 ? 1.0f : -1.0f;  // behind: full lock round
  const float curvature = 2 * std::sin(alpha) / std::max(length(to), 0.5f);
  const float wheel = std::atan(curvature * bus.wheelbase) * kDeg;
  return std::clamp(wheel / limit, -1.0f, 1.0f);
}

Controls Pilot::drive(const BusView& bus, const Goal& goal, const std::vector<Hazard>& hazards, double now) {
  track(hazards, now);
  d_ = {};
  Controls c;

  // Getting out of a corner the bus is stuck in: back off with the wheel the other way.
  if (now < reverseUntil_) {
    d_.reversing = true;
    c.throttle = -0.6f;
    c.steer = reverseSteer_;
    return c;
  }

  const Flat a = goal.along;
  const Flat rear = bus.position + bus.forward * bus.rearAxle;
  const float past = dot(bus.position - goal.to, a);  // > 0: the centre is beyond the marker

  if (!(goal.to.x == detourFor_.x && goal.to.z == detourFor_.z)) detour_ = false;
  if (!detour_ && past > kMissedBy) {
    detour_ = true;
    detourFor_ = goal.to;
  }
  if (detour_ && past < -kDetourBack * 0.6f) detour_ = false;
  d_.detour = detour_;

  // The look-ahead point: on the line into the marker, look-ahead distance from the rear axle.
  const float look = std::clamp(s_.lookMin + s_.lookPerSpeed * std::fabs(bus.speed), s_.lookMin, s_.lookMax);
  Flat target;
  if (detour_) {
    target = goal.to - a * kDetourBack;  // round to a point well before the marker
  } else {
    const float along = dot(rear - goal.to, a);
    const float off = dot(rear - goal.to, rightOf(a));
    const float ahead = std::fabs(off) < look ? std::sqrt(look * look - off * off) : 1.0f;
    target = goal.to + a * (along + ahead);
  }

  // Speed: the straight, the curve the look-ahead asks for, and the marker ahead.
  float wanted = std::min(s_.cruise, 0.95f * bus.topSpeed);
  const Flat toTarget = target - rear;
  const float alpha = turnTo(bus.forward, toTarget);
  const float curvature = std::fabs(2 * std::sin(alpha)) / std::max(length(toTarget), 0.5f);
  wanted = std::min(wanted, std::max(std::sqrt(s_.lateralAccel / std::max(curvature, 1e-4f)), 3.0f));
  if (std::fabs(alpha) > 50 / kDeg) wanted = std::min(wanted, 3.5f);
  if (detour_) wanted = std::min(wanted, 5.0f);
  const float toCentre = -past;
  if (goal.restAt) {
    const float room = toCentre - 0.5f;
    wanted = std::min(wanted, room <= 0 ? 0.0f : std::max(std::sqrt(2 * s_.brakeAccel * room), 1.5f));
  } else if (!detour_) {
    const float room = std::max(toCentre - bus.halfLength, 0.0f);
    wanted = std::min(wanted, std::sqrt(goal.arriveSpeed * goal.arriveSpeed + 2 * s_.brakeAccel * room));
  }

  // Standing hazards near the line: move over, as far as needed and no further.
  const float halfWidth = bus.halfWidth + s_.clearance;
  if (!detour_) {
    const float rearAt = dot(rear - goal.to, a);
    const float frontAt = dot(bus.position + bus.forward * bus.halfLength - goal.to, a);
    const float lookAt = dot(target - goal.to, a);
    const Offset o =
        offsetAround(hazards, goal.to, a, rearAt, std::max(lookAt, frontAt + 4), halfWidth, bus.roof, now);
    if (o.clear) {
      target = target + rightOf(a) * o.shift;
      d_.shift = o.shift;
      if (o.shift != 0) {
        d_.hazard = o.hazard;
        wanted = std::min(wanted, s_.avoidSpeed);
      }
    } else {
      // No way past: wait in front of it.
      d_.hazard = o.hazard;
      wanted = std::min(wanted, std::sqrt(2 * s_.brakeAccel * std::max(o.ahead - frontAt - 3, 0.0f)));
    }
  }

  // Traffic in the corridor the bus is about to sweep, now or in the next seconds: let it go by.
  const float stopping = bus.speed * bus.speed / (2 * s_.brakeAccel);
  const float corridor = bus.halfLength + std::max(12.0f, stopping + 8);
  const Flat dir = unit(target - bus.position);
  const Blocking b = s_.waitForTraffic ? firstTraffic(hazards, bus.position, dir, corridor, bus.halfWidth + 0.8f, now)
                                       : Blocking{};
  if (b.hazard) {
    d_.hazard = b.hazard->id;
    const float w = std::sqrt(2 * s_.brakeAccel * std::max(b.near - bus.halfLength - s_.trafficGap, 0.0f));
    if (w < wanted) {
      d_.waiting = Decision::Wait::Traffic;
      wanted = w;
    }
  }

  // Something coming down on the way ahead, or about to: stop short of it until it lies still.
  // Watched along the line into the marker, whatever sideways move the bus makes.
  const Blocking f = firstFalling(hazards, bus.position, a, bus.halfLength + stopping + s_.fallWatch,
                                  bus.halfWidth + s_.fallMargin + std::fabs(d_.shift), bus.roof, now);
  if (f.hazard) {
    const float w = std::sqrt(2 * s_.brakeAccel * std::max(f.near - bus.halfLength - s_.fallGap, 0.0f));
    if (w < wanted) {
      d_.hazard = f.hazard->id;
      d_.waiting = Decision::Wait::Falling;
      wanted = w;
    }
  }

  c.steer = steerFor(bus, target);
  d_.wanted = wanted;
  d_.heading = alpha * kDeg;

  // Speed keeping: throttle up to the wanted speed, brake well above it.
  const float err = wanted - bus.speed;
  if (wanted < 0.2f) {
    c.brake = 1;
  } else if (err > -0.3f) {
    c.throttle = std::clamp(0.2f + 0.5f * err, 0.0f, 1.0f);
  } else if (err < -1.0f) {
    c.brake = std::clamp(-0.3f * err, 0.1f, 1.0f);
  }

  // Pushing against something that does not give: back off and try again.
  if (c.throttle > 0.5f && std::fabs(bus.speed) < 0.3f) {
    if (stuckSince_ < 0) stuckSince_ = now;
    if (now - stuckSince_ > 3) {
      reverseUntil_ = now + 2.5;
      reverseSteer_ = c.steer > 0 ? -1.0f : 1.0f;
      stuckSince_ = -1;
    }
  } else {
    stuckSince_ = -1;
  }
  return c;
}

}  // namespace bg::bot
