/*
 * Registers the menu's six selection numbers as static fields, so content can name them, as the
 * route components do with "MenuManager.Level_num".
 */
#include "progress/menu_manager.h"

namespace bg {

void MenuManager::Reflect(TypeBuilder<MenuManager>& t) {
  t.staticField("Level_num", &MenuManager::Level_num)
      .staticField("Level_num1", &MenuManager::Level_num1)
      .staticField("Level_num2", &MenuManager::Level_num2)
      .staticField("Carnum", &MenuManager::Carnum)
      .staticField("Carnum1", &MenuManager::Carnum1)
      .staticField("Carnum2", &MenuManager::Carnum2);
}

}  // namespace bg
