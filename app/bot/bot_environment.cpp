/*
 * Turns environment variables into a settings struct; unset or unusable values give the struct's
 * defaults.
 */
#include "bot_environment.h"

#include <cstdlib>

namespace bg::bot {

namespace {
bool envFlag(const char* name) {
  const char* v = std::getenv(name);
  return v && *v && *v != '0';
}

float paceFactor(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return 1;
  char* end = nullptr;
  const float f = std::strtof(v, &end);
  // Trailing text rejects the whole value: "0.5x" gives 1, and so do "0" and "1.5".
  return (*end == 0 && f > 0 && f <= 1) ? f : 1;
}
}  // namespace

BotEnvironment botEnvironment() {
  return {envFlag("BUSGAME_BOT_DEBUG"), envFlag("BUSGAME_BOT_CARELESS"), envFlag("BUSGAME_BOT_SHORTCUT"),
          paceFactor("BUSGAME_BOT_PACE"), envFlag("BUSGAME_BOT_STRAIGHT")};
}

}  // namespace bg::bot
