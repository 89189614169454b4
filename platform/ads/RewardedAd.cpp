/*
 * Passes each rewarded load on to the installed advert provider, moving the completion along with
 * it.
 */
#include "platform/ads/RewardedAd.h"

#include "platform/ads/Advertising.h"

namespace engine {

void RewardedAd::load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done) {
    Advertising::provider().loadRewarded(adUnitId, request, std::move(done));
}

} // namespace engine
