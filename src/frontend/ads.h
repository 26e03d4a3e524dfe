#pragma once
// Advertising placeholders: components a scene may carry where the game
// would show an advertisement. None shows anything; the ones that would wait
// before showing only wait (in game time) and change nothing.
#include "platform/content/registry.h"
#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace bg {

// On a level's complete panel: waits 0.25 s each time it is enabled.
class CompAds : public Component {
  BG_COMPONENT(CompAds)
 public:
  void OnEnable() override;
  void OnDisable() override {}
  Sequence ShowAd();
  static void Reflect(TypeBuilder<CompAds>& t);
};

// In a gameplay scene: waits 3 s each time it is enabled.
class GamePlayAds : public Component {
  BG_COMPONENT(GamePlayAds)
 public:
  void OnEnable() override;
  void OnDisable() override {}
  Sequence ShowAd();
  static void Reflect(TypeBuilder<GamePlayAds>& t);
};

// In the menu: its hooks are empty.
class MainAdsScript : public Component {
  BG_COMPONENT(MainAdsScript)
 public:
  void OnEnable() override {}
  void OnDisable() override {}
  static void Reflect(TypeBuilder<MainAdsScript>&) {}
};

// On a pause panel: its hooks are empty.
class StopingAds : public Component {
  BG_COMPONENT(StopingAds)
 public:
  void OnEnable() override {}
  void OnDisable() override {}
  static void Reflect(TypeBuilder<StopingAds>&) {}
};

}  // namespace bg
