#pragma once

#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The backend that serves adverts behind `Advertising` and the advert classes. Every completion
// and event it reports runs on the main thread, after the call that started it has returned.
// It reports app-state changes through `Advertising::notifyAppState`.
class AdProvider {
public:
    virtual ~AdProvider() = default;

    virtual void initialize(std::function<void(const InitializationStatus&)> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialAd::LoadCompletion done) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const AdRequest& request,
                              RewardedAd::LoadCompletion done) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, const AdRequest& request,
                             AppOpenAd::LoadCompletion done) = 0;
};

} // namespace engine
