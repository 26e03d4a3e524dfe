#pragma once
// The campaign: the whole game played from the first screen as a player lives
// it. For each mode in turn (route, challenge, stunt) the bot goes to the
// showroom, buys the best bus of the mode's list it can pay for and selects
// it, then plays the lowest level not yet completed from the mode's level
// panel, returns to the panel with "Next", and so on until every level of
// every mode is complete; then it quits. The menu driver (menu_driver.h) and
// the level exit (level_exit.h) act on screen; this class holds the plan and
// writes the campaign's lines:
//
//   level: mode=route level=0 bus=0 result=completed game_time=47.667 cash=5000
//   bought: mode=challenge bus=2 name=Coach2 price=16000 cash=34000
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/run_options.h"

namespace bg {

struct ModePlan {
  GameMode mode = GameMode::Route;
  std::string word;        // the mode panel's command word: "M1", "M2", "M3"
  std::string controller;  // the level controller's type in the mode's scene
  std::string unlockKey;   // "LevelsUnlocked", "LevelsUnlocked1", "LevelsUnlocked2"
  std::string levelCall;   // the choose-level operation its level buttons call
  bool secondList = false; // buys from the list challenge and stunt share
  // Whether this build has the mode at all (its controller type is registered).
  bool playable = true;
  int levels = 0;           // the level buttons on its panel, counted in the menu
  bool busChosen = false;   // a bus was selected for it in this process
};

class Campaign {
 public:
  // `report` prints one line (always shown, like the summary).
  explicit Campaign(std::function<void(const std::string&)> report);

  // The mode to play next: the first playable one with a level not yet
  // completed. Null when all are complete, or the campaign gave up.
  ModePlan* next();
  ModePlan* planFor(GameMode mode);
  ModePlan* planForController(std::string_view type);
  const std::vector<ModePlan>& plans() const { return plans_; }

  // The lowest level of the mode not yet completed: completing the highest
  // open level opens the next, so that is the mode's unlock key.
  int nextLevel(const ModePlan& p) const;
  bool complete(const ModePlan& p) const { return nextLevel(p) >= p.levels; }
  bool allComplete() const;

  // A level came to its end (complete or failed panel) with "Cash" after it.
  void levelPlayed(const ModePlan& p, int level, int bus, bool completed, double gameTime, int cash);
  // Whether a failed level is tried again; after kMaxTries failures of one
  // level the campaign gives up.
  bool retry(const ModePlan& p, int level) const;
  void bought(const ModePlan& p, int bus, const std::string& name, int price, int cash);
  // Stops the campaign with a reason (written as a line); the bot then quits.
  void giveUp(const std::string& why);
  bool gaveUp() const { return gaveUp_; }
  int levelsPlayed() const { return levelsPlayed_; }

  static constexpr int kMaxTries = 3;

 private:
  std::function<void(const std::string&)> report_;
  std::vector<ModePlan> plans_;
  std::map<std::pair<int, int>, int> failures_;  // (mode, level) -> failures
  int levelsPlayed_ = 0;
  bool gaveUp_ = false;
};

}  // namespace bg
