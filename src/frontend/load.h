#pragma once
// The loader scene's one component: the way in at launch and the way back
// from every level. It waits 7 s of game time, then loads the menu scene.
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace bg {

class Load : public Component {
  BG_COMPONENT(Load)
 public:
  // Sets the time scale to 1 (a level may have been left paused) and starts
  // the load sequence.
  void OnEnable() override;
  // Waits 1 s, 5 s and 1 s, loads build index 1, then yields one frame.
  Sequence StartLoad();

  static void Reflect(TypeBuilder<Load>& t);
};

}  // namespace bg
