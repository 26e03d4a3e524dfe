#pragma once
// The bot's settings from the environment, read in one place by one rule: a
// variable that is set, not empty and not "0" is on.
//   BUSGAME_BOT_DEBUG     print what the bot sees and decides on standard error
//   BUSGAME_BOT_CARELESS  drive on into crossing traffic (the tests check the
//                         junctions' timing with it)
namespace bg::bot {

struct BotEnvironment {
  bool debug = false;
  bool careless = false;
};

// Reads the variables as they are now.
BotEnvironment botEnvironment();

}  // namespace bg::bot
