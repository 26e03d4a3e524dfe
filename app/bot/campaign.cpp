/*
 * Keeps the plan of modes and answers what to play next, turning outcomes into report lines. The
 * constructor alone fills the plan list, so the pointers handed out by the lookups stay valid as
 * long as the campaign does. Progress is read from the store at each question; levelPlayed() only
 * counts failures and never moves a mode forward.
 */
#include "campaign.h"

#include <cstdio>

#include "platform/content/registry.h"
#include "platform/store/progress_store.h"

namespace bg {

Campaign::Campaign(std::function<void(const std::string&)> report) : report_(std::move(report)) {
  for (const ModeInfo& m : kModes)
    plans_.push_back({m.mode, m.modeWord, m.controller, m.unlockKey, m.levelCall, m.buses == BusList::Second,
                      true, m.levelCount});
  // A build without a mode's controller cannot play that mode's scene: the
  // campaign plays the others.
  for (ModePlan& p : plans_) {
    // An unplayable mode stays in the list, so planFor() still finds it; next() and allComplete()
    // pass over it.
    p.playable = Registry::instance().find(p.controller) != nullptr;
    if (!p.playable) report_(std::string("skipped: mode=") + modeName(p.mode) + " (this build has no " + p.controller + ")");
  }
}

ModePlan* Campaign::next() {
  if (gaveUp_) return nullptr;
  for (ModePlan& p : plans_)
    if (p.playable && !complete(p)) return &p;
  return nullptr;
}

ModePlan* Campaign::planFor(GameMode mode) {
  for (ModePlan& p : plans_)
    if (p.mode == mode) return &p;
  return nullptr;
}

ModePlan* Campaign::planForController(std::string_view type) {
  for (ModePlan& p : plans_)
    if (p.controller == type) return &p;
  return nullptr;
}

// Levels count from 0: a stored 3 means 0 to 2 are done and 3 is next, and a mode of 10 levels is
// complete at 10.
int Campaign::nextLevel(const ModePlan& p) const { return progressStore().GetInt(p.unlockKey); }

bool Campaign::allComplete() const {
  for (const ModePlan& p : plans_)
    if (p.playable && !complete(p)) return false;
  return true;
}

void Campaign::levelPlayed(const ModePlan& p, int level, int bus, bool completed, double gameTime, int cash) {
  ++levelsPlayed_;
  // Completing a level wipes its failures, so a later replay starts with all its tries.
  if (completed)
    failures_.erase({static_cast<int>(p.mode), level});
  else
    ++failures_[{static_cast<int>(p.mode), level}];
  char line[200];
  std::snprintf(line, sizeof line, "level: mode=%s level=%d bus=%d result=%s game_time=%.3f cash=%d", modeName(p.mode),
                level, bus, completed ? "completed" : "failed", gameTime, cash);
  report_(line);
}

bool Campaign::retry(const ModePlan& p, int level) const {
  // Ask after levelPlayed() has counted the failure: counts 1 and 2 allow another try, 3 does not.
  const auto it = failures_.find({static_cast<int>(p.mode), level});
  return it == failures_.end() || it->second < kMaxTries;
}

void Campaign::bought(const ModePlan& p, int bus, const std::string& name, int price, int cash) {
  char line[200];
  std::snprintf(line, sizeof line, "bought: mode=%s bus=%d name=%s price=%d cash=%d", modeName(p.mode), bus,
                name.c_str(), price, cash);
  report_(line);
}

void Campaign::giveUp(const std::string& why) {
  if (gaveUp_) return;
  gaveUp_ = true;
  report_("gave up: " + why);
}

}  // namespace bg
