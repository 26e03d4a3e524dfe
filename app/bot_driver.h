#pragma once
// The bot driver: plays like a person, from what is on screen and where the
// bus is, during the frame's input step. `busgame run --bot` adds one to the
// engine. This is the hook the driving bot plugs into; until it is written the
// bot does nothing, so a --bot run only reports its summary.
#include <memory>

#include "platform/core/engine.h"

namespace bg {

class BotDriver : public System {
 public:
  // Looks at the scene and sets the bus's inputs or presses buttons.
  void input() override {}
};

// The bot for this build.
std::unique_ptr<BotDriver> makeBotDriver(Engine& engine);

}  // namespace bg
