/*
 * Starts a new wait on each enable; the sequence ends after that wait and nothing follows it.
 */
#include "frontend/ads.h"

namespace bg {

void CompAds::OnEnable() { startSequence(ShowAd()); }
Sequence CompAds::ShowAd() { co_await Wait(0.25); }
void CompAds::Reflect(TypeBuilder<CompAds>&) {}

void GamePlayAds::OnEnable() { startSequence(ShowAd()); }
Sequence GamePlayAds::ShowAd() { co_await Wait(3); }
void GamePlayAds::Reflect(TypeBuilder<GamePlayAds>&) {}

}  // namespace bg
