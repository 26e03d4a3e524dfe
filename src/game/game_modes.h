#pragma once
// The game's three modes in one table: what the runner, the map, the bot, the
// campaign and the menu need to know of each. A new fact about a mode goes
// here, not into a switch of its own.
//
//   const ModeInfo& m = modeInfo(GameMode::Challenge);
//   engine.LoadScene(m.scene);                    // "SampleScene1"
//   engine.findComponentByType(m.controller);     // "GameManager1"
#include <array>
#include <string_view>

#include "progress/progress_keys.h"

namespace bg {

enum class GameMode { Route, Challenge, Stunt };

// The showroom's two bus lists: the route buses, and the list that challenge
// and stunt share.
enum class BusList { Route, Second };

struct ModeInfo {
  GameMode mode;
  const char* name;        // the word of --mode and of the summary: "route"
  const char* scene;       // build-list name of the mode's gameplay scene
  const char* controller;  // registered type of the level controller in that scene
  const char* selection;   // MenuManager's static that holds the chosen level
  const char* unlockKey;   // store key of the highest open level
  const char* modeWord;    // the mode panel's command word ("M1")
  const char* levelCall;   // the choose-level operation its level buttons call
  int levelCount;          // the levels of the game's content
  BusList buses;           // the showroom list it takes its bus from
};

inline constexpr std::array<ModeInfo, 3> kModes = {{
    {GameMode::Route, "route", "SampleScene", "GameManager", "Level_num", kLevelsUnlocked, "M1", "Level", 10,
     BusList::Route},
    {GameMode::Challenge, "challenge", "SampleScene1", "GameManager1", "Level_num1", kLevelsUnlocked1, "M2",
     "Level1", 10, BusList::Second},
    {GameMode::Stunt, "stunt", "SampleScene2", "GameManager2", "Level_num2", kLevelsUnlocked2, "M3", "Level2", 10,
     BusList::Second},
}};

// The row of a mode.
constexpr const ModeInfo& modeInfo(GameMode m) { return kModes[static_cast<int>(m)]; }
inline const char* modeName(GameMode m) { return modeInfo(m).name; }
inline const char* modeScene(GameMode m) { return modeInfo(m).scene; }

// The mode whose name is `name`, or null.
inline const ModeInfo* modeNamed(std::string_view name) {
  for (const ModeInfo& m : kModes)
    if (name == m.name) return &m;
  return nullptr;
}

// The mode names as a list for a message: "route, challenge or stunt".
inline constexpr const char* kModeNames = "route, challenge or stunt";

}  // namespace bg
