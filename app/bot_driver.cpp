#include "bot_driver.h"

namespace bg {

std::unique_ptr<BotDriver> makeBotDriver(Engine& /*engine*/) { return std::make_unique<BotDriver>(); }

}  // namespace bg
