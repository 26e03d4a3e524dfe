#pragma once
// The bot player that `busgame run --bot` adds to the engine. It holds one
// driver per way of playing (a route level, and the others as they come) and
// hands each frame's input step to all of them; each driver acts only in a
// scene it recognises, by the controller it finds there, and does nothing
// elsewhere. So one bot plays whichever scene the run is in.
#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace bg {

class Campaign;

class BotPlayer : public System {
 public:
  // With a campaign, the bot also plays the menu and leaves each level it
  // ends (menu_driver.h, level_exit.h); without one it plays only levels.
  explicit BotPlayer(Engine& engine, Campaign* campaign = nullptr);
  void input() override;
  void sceneLoaded() override;

 private:
  std::vector<std::unique_ptr<System>> drivers_;
};

}  // namespace bg
