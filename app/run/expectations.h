#pragma once
// Checks a script's expectations and `when` conditions against the running game.
#include <string>

#include "game_log.h"
#include "platform/core/engine.h"
#include "script.h"

namespace bg {

struct Verdict {
  bool ok = false;
  // What was found ("found \"4\"", "found inactive") or why nothing could be
  // checked ("no object at /Canvas/X"); the trace's detail and the failure message.
  std::string detail;
};

// `log` answers `expect log`, which uses up the line it matches.
Verdict checkExpectation(Engine& engine, const script::Expectation& expectation, GameLog& log);

// A condition whose object or field cannot be found does not hold.
bool conditionHolds(Engine& engine, const script::Condition& condition);

}  // namespace bg
