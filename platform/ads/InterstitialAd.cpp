/*
 * Passes each interstitial load on to the installed advert provider, moving the completion along
 * with it.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/Advertising.h"

namespace engine {

void InterstitialAd::load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done) {
    Advertising::provider().loadInterstitial(adUnitId, request, std::move(done));
}

} // namespace engine
