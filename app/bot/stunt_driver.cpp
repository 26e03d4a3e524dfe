#include "stunt_driver.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bot_environment.h"
#include "flat_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/bus_vehicle.h"
#include "stunt/game_manager2.h"

namespace bg {

namespace {
// A person reads the failed panel before clicking.
constexpr double kReadPanel = 0.6;
constexpr double kClickGap = 0.5;
constexpr int32_t kContinuePrice = 50;
// The bus counts as past an arrow once its centre is this close to the
// arrow's line across the road, or beyond it.
constexpr float kPassedBy = 2;
// Rollers matter while they are near the road's height and this close.
constexpr float kRollerRange = 80;
constexpr float kRollerSideRange = 30;
constexpr float kRollerBelowRoad = 4;
// Off the line by more than half a road and moving away: a roller that has crossed.
constexpr float kRollerPassed = 8;
// Room left between the bus's front and a roller it waits for.
constexpr float kRollerGap = 10;

// Shorter than this, a step between arrows gives no direction.
constexpr float kNoDirection = 1e-3f;
// The speed the bot arrives at an arrow with no sign: as fast as the bus goes.
constexpr float kFullSpeed = 16;
// Sweeping blocks: seen this far ahead; the bus keeps this much room each
// side of its own width and between its nose and a block's line when it
// waits; it accelerates from rest at least this briskly (m/s2) when it
// reckons how long it needs to get past.
constexpr float kSweeperAhead = 80;
constexpr float kSweeperSideRoom = 1.5f;
constexpr float kSweeperGap = 4;
constexpr float kPullAway = 0.9f;
// Planned braking for a block (m/s2), well inside what the brakes give.
constexpr float kSweeperBrake = 3;

// The speed (m/s) a guide arrow's sign asks for: a child tagged "SpeedSign"
// whose name is the figure in km/h, as a player reads it; 0 for none.
float signedSpeed(const GameObject& arrow) {
  for (const GameObject* c : arrow.children())
    if (c->tag() == "SpeedSign") {
      const float kmh = std::strtof(c->name().c_str(), nullptr);
      if (kmh > 0) return kmh / 3.6f;
    }
  return 0;
}

using bot::flat;
using bot::shown;

// The first visible button under `panel` whose click calls `function`.
Button* buttonUnder(const GameObject& panel, const std::string& function) {
  for (const GameObject* c : panel.children()) {
    if (!c->activeInHierarchy()) continue;
    for (const Ref<Button>& r : c->GetComponents<Button>())
      if (Button* b = r.tryGet(); b && b->onClick.function == function) return b;
    if (Button* b = buttonUnder(*c, function)) return b;
  }
  return nullptr;
}

// The guide arrows object of the active course, if any.
const GameObject* guideArrows(const GameManager2& gm) {
  for (const Ref<GameObject>& level : gm.Levels) {
    const GameObject* l = level.tryGet();
    if (!l || !l->activeInHierarchy()) continue;
    for (const GameObject* c : l->children())
      if (c->name() == "GuideArrows") return c;
  }
  return nullptr;
}
}  // namespace

StuntDriver::StuntDriver(Engine& engine) : engine_(engine), view_(engine), pilot_([] {
  bot::PilotSettings s;
  s.cruise = 16;        // as fast as the bus goes: the jumps are laid out for it
  s.finishSpeed = 16;
  return s;
}()) {
  const bot::BotEnvironment env = bot::botEnvironment();
  debug_ = env.debug;
  straight_ = env.straight;
}

void StuntDriver::sceneLoaded() {
  view_.forget();
  pilot_.forget();
  collected_ = false;
  arrows_.clear();
  signs_.clear();
  rollers_.clear();
  sweepers_.clear();
  next_ = 0;
  pickUp_ = false;
  failedSince_ = -1;
  continues_ = 0;
  nextEnginePress_ = 0;
}

void StuntDriver::collect() {
  if (collected_) return;
  const GameManager2* gm = GameManager2::Instance.tryGet();
  const GameObject* arrows = gm ? guideArrows(*gm) : nullptr;
  if (!arrows) return;  // the course is not active yet
  collected_ = true;
  for (const GameObject* a : arrows->children())
    if (a->tag() == "GuideArrow") {
      arrows_.push_back(flat(a->position()));
      signs_.push_back(signedSpeed(*a));
    }
  engine_.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (o.tag() == "Roller") rollers_.push_back(o.ref());
    if (o.tag() == "Sweeper") sweepers_.push_back({o.ref()});
  });
}

void StuntDriver::pickUpArrows(const bot::BusView& bus) {
  // The arrow nearest the bus; currentArrow then moves on past those behind it.
  float best = -1;
  for (size_t k = 0; k < arrows_.size(); ++k) {
    const float d = std::hypot(arrows_[k].x - bus.position.x, arrows_[k].z - bus.position.z);
    if (best < 0 || d < best) {
      best = d;
      next_ = static_cast<int>(k);
    }
  }
}

int StuntDriver::currentArrow(const bot::BusView& bus) {
  const int n = static_cast<int>(arrows_.size());
  while (next_ < n - 1) {
    const bot::Flat from = next_ > 0 ? arrows_[next_ - 1] : bus.position;
    const bot::Flat to = arrows_[next_];
    const bot::Flat dir = bot::unitOr({to.x - from.x, to.z - from.z}, bus.forward, kNoDirection);
    const float ahead = (to.x - bus.position.x) * dir.x + (to.z - bus.position.z) * dir.z;
    if (ahead > kPassedBy) break;
    ++next_;
  }
  return next_;
}

float StuntDriver::holdShortOfRollers(const bot::BusView& bus, bot::Flat along) const {
  const BusVehicle* vehicle = view_.bus();
  if (!vehicle) return -1;
  const float busY = vehicle->gameObject().position().y;
  const bot::Flat side{along.z, -along.x};
  float hold = -1;
  for (const Ref<GameObject>& ref : rollers_) {
    const GameObject* o = ref.tryGet();
    if (!o || !o->activeInHierarchy()) continue;
    const Rigidbody* body = o->GetComponent<Rigidbody>().tryGet();
    // Held rollers sit still on their chute; only rolling ones are in the way.
    if (!body || body->isKinematic()) continue;
    const Vec3 p = o->position();
    if (p.y < busY - kRollerBelowRoad) continue;  // gone over the edge
    const bot::Flat d{p.x - bus.position.x, p.z - bus.position.z};
    const float ahead = d.x * along.x + d.z * along.z;
    const float off = d.x * side.x + d.z * side.z;
    if (ahead < -bus.halfLength || ahead > kRollerRange || std::fabs(off) > kRollerSideRange) continue;
    // Across the line and still going away from it: it has passed.
    const Vec3 v = body->velocity();
    const float away = (v.x * side.x + v.z * side.z) * (off > 0 ? 1.0f : -1.0f);
    if (std::fabs(off) > kRollerPassed && away > 0) continue;
    const float stop = ahead - kRollerGap - bus.halfLength;
    if (hold < 0 || stop < hold) hold = std::max(stop, 0.0f);
  }
  return hold;
}

float StuntDriver::holdShortOfSweepers(const bot::BusView& bus, bot::Flat along) {
  const bot::Flat side{along.z, -along.x};
  const double now = engine_.time().time;
  float hold = -1;
  for (Sweeper& w : sweepers_) {
    const GameObject* o = w.object.tryGet();
    if (!o || !o->activeInHierarchy()) continue;
    const Vec3 p = o->position();
    const Vec3 size = o->lossyScale();
    const float halfDepth = 0.5f * std::fabs(size.z), halfWidth = 0.5f * std::fabs(size.x);
    const bot::Flat d{p.x - bus.position.x, p.z - bus.position.z};
    const float ahead = d.x * along.x + d.z * along.z;
    const float off = d.x * side.x + d.z * side.z;
    // Its motion across the line, as a person sees it from one moment to the next.
    if (w.seenAt >= 0 && now > w.seenAt + 1e-6)
      w.speed = 0.5f * w.speed + 0.5f * static_cast<float>((off - w.off) / (now - w.seenAt));
    w.off = off;
    w.seenAt = now;
    w.reach = std::max(w.reach, std::fabs(off));
    if (ahead < -bus.halfLength - halfDepth || ahead > kSweeperAhead) continue;
    // How long the bus needs from here until its tail is past the block's line.
    const float clear = ahead + bus.halfLength + halfDepth + 1;
    const float v = std::max(bus.speed, 0.0f);
    const float need = clear <= 0 ? 0 : (std::sqrt(v * v + 2 * kPullAway * clear) - v) / kPullAway;
    // When the block is next over the bus's lane: now, on its way in, or back
    // from the far end of its run (as far out as it has been seen going).
    const float lane = bus.halfWidth + halfWidth + kSweeperSideRoom;
    const float speed = std::fabs(w.speed);
    float comes = 0;
    if (std::fabs(off) > lane) {
      const bool towards = off * w.speed < 0;
      if (speed < 0.1f)
        comes = 1e9f;  // standing still out of the way
      else if (towards)
        comes = (std::fabs(off) - lane) / speed;
      else
        comes = (2 * w.reach - std::fabs(off) - lane) / speed;
    }
    if (comes > need) continue;
    // In its way in time: wait short of its line, unless too close to stop
    // there (then go on and get past).
    const float stop = ahead - halfDepth - kSweeperGap - bus.halfLength;
    if (stop < v * v / (2 * kSweeperBrake)) continue;
    if (hold < 0 || stop < hold) hold = std::max(stop, 0.0f);
  }
  return hold;
}

void StuntDriver::continueAfterFailure() {
  GameManager2& gm = *GameManager2::Instance;
  const double now = engine_.time().unscaledTime;
  if (failedSince_ < 0) failedSince_ = now;
  if (now < failedSince_ + kReadPanel) return;
  // The coin label is what a player knows of the tally.
  int coins = 0;
  if (const Label* l = gm.m_Coin_Lable.tryGet()) coins = std::atoi(l->text().c_str());
  const GameObject& panel = *gm.LevelFailedPanal;
  Button* b = coins >= kContinuePrice ? buttonUnder(panel, "Coinsss") : nullptr;
  if (!b) b = buttonUnder(panel, "VideoRD");
  if (b && b->press()) {
    ++continues_;
    failedSince_ = -1;
    pickUp_ = true;  // the bus is back at a checkpoint: find the arrows from there
    pilot_.forget();
    if (debug_) std::fprintf(stderr, "bot continue %d (%s)\n", continues_, b->onClick.function.c_str());
  }
}

void StuntDriver::input() {
  GameManager2* gm = GameManager2::Instance.tryGet();
  BusVehicle* bus = view_.bus();
  if (!gm || !bus) return;  // not a stunt course
  if (shown(gm->LevelCompeletePanal)) {
    bus->setInputs(0, 1, 0);
    return;
  }
  if (shown(gm->LevelFailedPanal)) {
    bus->setInputs(0, 1, 0);
    if (!straight_) continueAfterFailure();
    return;
  }
  failedSince_ = -1;
  collect();
  const bot::BusView bv = view_.busView();
  // The countdown holds the bus: hands off until it lets go.
  if (!bv.controlsActive || arrows_.empty()) {
    bus->setInputs(0, 0, 0);
    if (debug_) debugLine(bv, {}, "held");
    return;
  }
  const double now = engine_.time().unscaledTime;
  if (pickUp_) {
    pickUpArrows(bv);
    pickUp_ = false;
  }
  if (!bv.engineRunning) {
    if (now >= nextEnginePress_ && view_.pressEngine()) nextEnginePress_ = now + kClickGap;
    bus->setInputs(0, 0, 0);
    return;
  }
  // In the air the wheels do nothing; keep them straight for the landing.
  if (bus->wheelsOnGround() == 0) {
    bus->setInputs(0, 0, 0);
    if (debug_) debugLine(bv, {}, "air");
    return;
  }
  // A careless driver for the tests: foot down, wheel straight, whatever comes.
  if (straight_) {
    bus->setInputs(1, 0, 0);
    return;
  }
  const int k = currentArrow(bv);
  const int last = static_cast<int>(arrows_.size()) - 1;
  const bot::Flat to = arrows_[k];
  // Past the last arrow (the finish line): come to a stop.
  if (k == last && (to.x - bv.position.x) * bv.forward.x + (to.z - bv.position.z) * bv.forward.z < kPassedBy) {
    bus->setInputs(0, 1, 0);
    if (debug_) debugLine(bv, {0, 1, 0}, "finish");
    return;
  }
  bot::Goal goal;
  goal.to = to;
  const bot::Flat from = k > 0 ? arrows_[k - 1] : bv.position;
  goal.along = bot::unitOr({to.x - from.x, to.z - from.z}, bv.forward, kNoDirection);
  goal.arriveSpeed = signs_[k] > 0 ? signs_[k] : kFullSpeed;
  // Rollers on their way across, or a block sweeping across the road by the
  // time the bus would be there: come to rest short of where they cross.
  float hold = holdShortOfRollers(bv, goal.along);
  if (const float sweep = holdShortOfSweepers(bv, goal.along); sweep >= 0 && (hold < 0 || sweep < hold)) hold = sweep;
  if (hold >= 0) {
    goal.to = {bv.position.x + goal.along.x * hold, bv.position.z + goal.along.z * hold};
    goal.restAt = true;
  }
  const bot::Controls c = pilot_.drive(bv, goal, {}, engine_.time().time);
  bus->setInputs(c.throttle, c.brake, c.steer);
  if (debug_) {
    debugLine(bv, c, "drive");
    if (hold >= 0 && engine_.time().frameCount % 30 == 0)
      std::fprintf(stderr, "   waiting for rollers or a sweeper: %.1f m\n", hold);
  }
}

void StuntDriver::debugLine(const bot::BusView& bus, const bot::Controls& c, const char* state) const {
  if (engine_.time().frameCount % 30 != 0) return;
  const BusVehicle* b = view_.bus();
  const float y = b ? b->gameObject().position().y : 0;
  std::fprintf(stderr, "stunt bot rt=%.2f t=%.2f %s pos=(%.1f,%.1f,%.1f) v=%.2f arrow=%d/%zu want=%.1f | thr=%.2f brk=%.2f steer=%.2f\n",
               engine_.time().unscaledTime, engine_.time().time, state, bus.position.x, y, bus.position.z, bus.speed,
               next_, arrows_.size(), pilot_.decision().wanted, c.throttle, c.brake, c.steer);
}

}  // namespace bg
