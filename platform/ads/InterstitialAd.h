#pragma once

#include "platform/ads/FullScreenAd.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// A full-screen advert shown between screens.
class InterstitialAd : public FullScreenAd {
public:
    // Runs once on the main thread with the advert, or with no advert and the error.
    using LoadCompletion = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;

    // Loads an advert of `adUnitId` from the installed provider.
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done);

    // Covers the screen with the advert. Opened and impression follow, or failed to open (an
    // advert shown already, destroyed, or refused by the provider); closed when the player closes it.
    virtual void show() = 0;
};

} // namespace engine
