#pragma once

#include "platform/ads/AdTypes.h"

#include <functional>

namespace engine {

// What interstitial, rewarded and app-open adverts have in common. The events are set by the
// owner and delivered on the main thread, never inside the call that caused them; none is
// delivered once the advert is destroyed.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

    // True while the advert is loaded, not yet shown and not destroyed: an advert shows once.
    virtual bool canShowAd() const = 0;
    // Lets go of the advert: it can no longer be shown and delivers no more events.
    virtual void destroy() = 0;
    virtual ResponseInfo getResponseInfo() const = 0;
};

} // namespace engine
