#pragma once

#include "platform/ads/AdTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// A strip advert that stays on screen over every scene. Events are set by the owner and
// delivered on the main thread; none is delivered once the banner is destroyed.
class BannerView {
public:
    virtual ~BannerView() = default;

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;

    // A banner of `adUnitId` from the installed provider; it shows nothing until loaded and shown.
    static std::shared_ptr<BannerView> create(const std::string& adUnitId, AdSize size, AdPosition position);

    // Loads an advert into the banner: loaded or load failed follows.
    virtual void loadAd(const AdRequest& request) = 0;
    // Shows the banner (its advert, once there is one) or hides it; it keeps its advert meanwhile.
    virtual void show() = 0;
    virtual void hide() = 0;
    // Removes the banner from the screen for good.
    virtual void destroy() = 0;
    virtual ResponseInfo getResponseInfo() const = 0;
};

} // namespace engine
