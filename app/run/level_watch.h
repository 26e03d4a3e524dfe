#pragma once
// Watches the level controller's complete and failed panels (the fields
// LevelCompeletePanal and LevelFailedPanal of GameManager, GameManager1 or
// GameManager2, read through the registry) and remembers which was shown last
// and when. The runner's summary reports it; a bot run ends two seconds of real
// time after it.
#include <vector>

#include "platform/core/engine.h"

namespace bg {

class LevelWatch : public System {
 public:
  enum class Result { None, Completed, Failed };
  explicit LevelWatch(Engine& engine) : engine_(engine) {}
  void endFrame() override;
  // The controllers of the previous scene are gone: look again.
  void sceneLoaded() override;

  Result result() const { return result_; }
  // Real time at which the latest panel appeared (valid when result() != None).
  double shownAt() const { return shownAt_; }
  // Whether the panel of the latest result is still on screen.
  bool resultShown() const {
    return result_ == Result::Completed ? completeShown_ : result_ == Result::Failed && failedShown_;
  }

 private:
  bool panelShown(const char* field) const;

  Engine& engine_;
  // The scene's level controllers, found once per scene (a scene walk per
  // frame would cost more than the game in large scenes).
  std::vector<Ref<Component>> controllers_;
  bool searched_ = false;
  Result result_ = Result::None;
  double shownAt_ = 0;
  bool completeShown_ = false;
  bool failedShown_ = false;
};

const char* resultName(LevelWatch::Result r);

}  // namespace bg
