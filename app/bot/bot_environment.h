#pragma once
// The bot's settings from the environment, read in one place by one rule: a
// variable that is set, not empty and not "0" is on.
//   BUSGAME_BOT_DEBUG     print what the bot sees and decides on standard error
//   BUSGAME_BOT_CARELESS  drive on into crossing traffic (the tests check the
//                         junctions' timing with it)
//   BUSGAME_BOT_SHORTCUT  head straight for the next target at full speed,
//                         ignoring the road (the tests check that the road is
//                         the way to win)
//   BUSGAME_BOT_PACE      a number in (0, 1]: drive a challenge level at that
//                         share of the bot's own pace (the tests check that a
//                         slower driver loses the late races); anything else
//                         is full pace
//   BUSGAME_BOT_STRAIGHT  in a stunt course, full throttle with the wheel
//                         straight and no continue (the tests check that the
//                         courses from the third on cannot be finished so)
namespace bg::bot {

struct BotEnvironment {
  bool debug = false;
  bool careless = false;
  bool shortcut = false;
  float pace = 1;
  bool straight = false;
};

// Reads the variables as they are now.
BotEnvironment botEnvironment();

}  // namespace bg::bot
