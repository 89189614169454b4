#pragma once

#include "platform/ads/FullScreenAd.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// A full-screen advert that earns the player a reward when watched to the end.
class RewardedAd : public FullScreenAd {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;
    using RewardCallback = std::function<void(const AdReward&)>;

    // Loads an advert of `adUnitId` from the installed provider.
    static void load(const std::string& adUnitId, const AdRequest& request, LoadCompletion done);

    // Covers the screen with the advert. `onUserEarnedReward` runs once on the main thread if the
    // player watched it to the end, before the closed event; an advert closed early earns nothing.
    virtual void show(RewardCallback onUserEarnedReward) = 0;
};

} // namespace engine
