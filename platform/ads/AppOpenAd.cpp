/*
 * Passes app-open load requests to the installed provider, or to the house provider when none is
 * installed.
 */
#include "platform/ads/AppOpenAd.h"

#include "platform/ads/Advertising.h"

namespace engine {

void AppOpenAd::load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done) {
    Advertising::provider().loadAppOpen(adUnitId, request, std::move(done));
}

} // namespace engine
