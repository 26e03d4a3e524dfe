#pragma once
// The selection values that carry the menu's choice of level and bus into a
// gameplay scene: statics of MenuManager (scripts and scenes name them
// "MenuManager.Level_num"), declared here so that the level controllers read
// them without seeing the front end. Kept for the life of the process, never
// stored.
#include <cstdint>

namespace bg {

struct LevelSelection {
  inline static int32_t Level_num = 0;   // chosen route level
  inline static int32_t Level_num1 = 0;  // chosen challenge level
  inline static int32_t Level_num2 = 0;  // chosen stunt level
  inline static int32_t Carnum = 0;      // chosen bus, index in the list of the chosen mode
  inline static int32_t Carnum1 = 0;     // declared; nothing uses it
  inline static int32_t Carnum2 = 0;     // declared; nothing uses it
};

}  // namespace bg
