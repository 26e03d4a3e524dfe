#pragma once
// The menu's controller. For now only the selection values it hands to the
// gameplay scenes: the level and bus the player chose, kept for the life of
// the process (never stored) and read by each level when it starts.
#include <cstdint>

#include "platform/content/registry.h"
#include "platform/core/component.h"

namespace bg {

class MenuManager : public Component {
  BG_COMPONENT(MenuManager)
 public:
  inline static int32_t Level_num = 0;   // chosen route level
  inline static int32_t Level_num1 = 0;  // chosen challenge level
  inline static int32_t Level_num2 = 0;  // chosen stunt level
  inline static int32_t Carnum = 0;      // chosen bus, index in the list of the chosen mode
  inline static int32_t Carnum1 = 0;     // declared; nothing uses it
  inline static int32_t Carnum2 = 0;     // declared; nothing uses it

  // Registers the selection values as static fields.
  static void Reflect(TypeBuilder<MenuManager>& t);
};

}  // namespace bg
