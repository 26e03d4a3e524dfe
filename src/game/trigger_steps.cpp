/*
 * Deactivates a coin and raises the tally, comparing before adding because signed overflow is
 * undefined.
 */
#include "game/trigger_steps.h"

#include <limits>

namespace bg {

void CollectCoin(GameObject& coin, int32_t& tally) {
  coin.SetActive(false);
  constexpr int32_t top = std::numeric_limits<int32_t>::max();
  tally = tally > top - kCoinValue ? top : tally + kCoinValue;
}

}  // namespace bg
