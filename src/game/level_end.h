#pragma once
// How every mode's level controller ends its level: completed (the unlock
// rule, the reward, the complete panel) or failed (the failed panel), each at
// most once, a failed level never completing. The modes differ in their
// reward and in whether a second completion pays again: data and a hook.
//
//   void GameManager2::LevelComp() {
//     CompleteLevel(*this, kLevelsUnlocked2, LevelSelection::Level_num2, PaysAgain::Yes,
//                   [] { AddCash(2 * int64_t{CheckPointManager2::coins}); });
//   }
#include <cstdint>
#include <functional>

#include "progress/progress_keys.h"

namespace bg {

// Whether completing a level already completed pays its reward again (and
// shows the complete panel again).
enum class PaysAgain { No, Yes };

// Unless the level failed: the unlock rule for `level` under `unlockKey`;
// then (unless it was completed before and the mode pays once) `pay`, the
// complete panel and isComp. A missing panel is a content fault after the pay.
template <class Controller>
void CompleteLevel(Controller& c, const char* unlockKey, int32_t level, PaysAgain again,
                   const std::function<void()>& pay) {
  if (!c.isFail) ApplyUnlockRule(unlockKey, level);
  if (c.isFail || (again == PaysAgain::No && c.isComp)) return;
  pay();
  c.LevelCompeletePanal->SetActive(true);
  c.isComp = true;
}

// Unless the level already ended: the failed panel and isFail.
template <class Controller>
void FailLevel(Controller& c) {
  if (c.isComp || c.isFail) return;
  c.LevelFailedPanal->SetActive(true);
  c.isFail = true;
}

}  // namespace bg
