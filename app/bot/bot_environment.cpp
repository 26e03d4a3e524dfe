#include "bot_environment.h"

#include <cstdlib>

namespace bg::bot {

namespace {
bool envFlag(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && *v != '0';
}
}  // namespace

BotEnvironment botEnvironment() { return {envFlag("BUSGAME_BOT_DEBUG"), envFlag("BUSGAME_BOT_CARELESS")}; }

}  // namespace bg::bot
