#pragma once
// The bot's settings from the environment, read in one place by one rule: a
// variable that is set, not empty and not "0" is on.
//   BUSGAME_BOT_DEBUG     print what the bot sees and decides on standard error
//   BUSGAME_BOT_CARELESS  drive on into crossing traffic (the tests check the
//                         junctions' timing with it)
//   BUSGAME_BOT_SHORTCUT  in a route level, head straight for the marker shown
//                         at full speed, as a player who ignores the road would
//                         (the tests check that the road is the quicker way)
namespace bg::bot {

struct BotEnvironment {
  bool debug = false;
  bool careless = false;
  bool shortcut = false;
};

// Reads the variables as they are now.
BotEnvironment botEnvironment();

}  // namespace bg::bot
