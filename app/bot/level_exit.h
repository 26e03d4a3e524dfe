#pragma once
// The campaign's hands at the end of a level: acts only in a gameplay scene
// (one of the three level controllers live). When the complete panel has
// stood for a moment it writes the campaign's line for the level and presses
// "Next" on it, which leads back through the loader to the mode's level
// panel. A failed panel that stays (the stunt bot takes its continues first)
// is written down as a failed level and "Restart" plays it again; after
// Campaign::kMaxTries failures the campaign gives up and "Menu" leads back to
// the menu, where the bot quits. The mode drivers play the level itself.
#include "campaign.h"
#include "platform/core/engine.h"

namespace bg {

class LevelExit : public System {
 public:
  LevelExit(Engine& engine, Campaign& campaign) : engine_(engine), campaign_(campaign) {}
  void input() override;
  void sceneLoaded() override;

  // How long a panel stands before the bot acts on it (real s).
  static constexpr double kSettle = 2.0;

 private:
  void find();
  // The outcome is on screen: write it down (once) and press the button.
  void act(bool completed);

  Engine& engine_;
  Campaign& campaign_;
  bool searched_ = false;
  Ref<Component> controller_;
  ModePlan* plan_ = nullptr;
  double sceneStart_ = 0;     // game time the level's scene loaded
  double completeSince_ = -1; // real time each panel was first seen, this stand
  double failedSince_ = -1;
  double outcomeAt_ = 0;      // game time of the outcome
  bool written_ = false;      // this scene's outcome has its line
  bool retry_ = true;
};

}  // namespace bg
