#pragma once

#include "platform/ads/FullScreenAd.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// A full-screen advert shown when the app returns to the foreground.
class AppOpenAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;

    // Loads an advert of `adUnitId` from the installed provider.
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done);

    // Covers the screen with the advert, as `InterstitialAd::show` does.
    virtual void show() = 0;
};

} // namespace engine
