/*
 * Builds the list of drivers once, in the constructor, then passes both engine hooks on to each
 * driver in the order they were added.
 */
#include "bot.h"

#include "campaign.h"
#include "challenge_driver.h"
#include "level_exit.h"
#include "menu_driver.h"
#include "route_driver.h"
#include "stunt_driver.h"

namespace bg {

BotPlayer::BotPlayer(Engine& engine, Campaign* campaign) {
  // One line per driver; each checks for its own controller every frame.
  drivers_.push_back(std::make_unique<RouteDriver>(engine));
  drivers_.push_back(std::make_unique<ChallengeDriver>(engine));
  drivers_.push_back(std::make_unique<StuntDriver>(engine));
  // Both drivers take the campaign by reference, so they are made only when the pointer is not
  // null.
  if (campaign) {
    drivers_.push_back(std::make_unique<MenuDriver>(engine, *campaign));
    drivers_.push_back(std::make_unique<LevelExit>(engine, *campaign));
  }
}

void BotPlayer::input() {
  for (auto& d : drivers_) d->input();
}

void BotPlayer::sceneLoaded() {
  for (auto& d : drivers_) d->sceneLoaded();
}

}  // namespace bg
