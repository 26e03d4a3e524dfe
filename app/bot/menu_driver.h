#pragma once
// The campaign's hands in the menu: acts only while the menu controller
// (MenuManager) is live, one click at a time with a person's pause between
// clicks, from what the screens show. It finds its way to the mode the
// campaign plays next (main panel "Play", the mode's word on the mode panel,
// "Back" out of screens of another mode), surveys the showroom's list by
// browsing it once, buys the best bus it can pay for (or takes the best it
// owns) and selects it, then presses the level button of the lowest level not
// yet completed. When the campaign is over it backs out to the main panel,
// presses "Exit" and confirms with "Yes".
#include <map>

#include "campaign.h"
#include "platform/core/engine.h"

namespace bg {

class MenuManager;

class MenuDriver : public System {
 public:
  MenuDriver(Engine& engine, Campaign& campaign) : engine_(engine), campaign_(campaign) {}
  void input() override;
  void sceneLoaded() override;

  // A person's pause between two clicks, and before the first on a new scene (real s).
  static constexpr double kClickGap = 0.3;

 private:
  // One step on each screen; each returns whether it pressed a button.
  bool quitStep(MenuManager& mm);
  bool showroomStep(MenuManager& mm, ModePlan& plan);
  bool levelPanelStep(MenuManager& mm, ModePlan& plan);
  void countLevels(MenuManager& mm);

  Engine& engine_;
  Campaign& campaign_;
  Ref<MenuManager> menu_;
  bool searched_ = false;  // looked for the menu in this scene (once: a scene walk costs)
  double nextClick_ = 0;
  // The showroom as seen on this visit: owned or not, by bus index.
  std::map<int, bool> survey_;
  int surveyList_ = -1;  // 0 route list, 1 second list
  // A purchase pressed and not yet seen through.
  int buying_ = -1;
  int buyingPrice_ = 0;
};

}  // namespace bg
