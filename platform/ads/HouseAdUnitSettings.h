#pragma once

#include <cstdint>
#include <string>

namespace engine {

// How the house provider serves one ad unit; authored with the game, and set by tests to make
// loads fill or fail.
struct HouseAdUnitSettings {
    // The share of loads that get an advert, 0..1; between the two it is drawn with the engine's
    // shared generator.
    float fillRate = 1;
    // Real seconds from a load request to its completion.
    double loadDelaySeconds = 0.5;
    // Every load fails, whatever the fill rate.
    bool forceLoadFailure = false;
    // Every show fails to open its full-screen content.
    bool forceShowFailure = false;
    // Interstitial and app-open adverts: real seconds before the close button appears.
    double closeDelaySeconds = 3;
    // Rewarded adverts: real seconds to watch for the reward, and the reward.
    double rewardSeconds = 5;
    std::string rewardType = "Reward";
    double rewardAmount = 1;
    // What each impression reports as paid: house adverts promote the game itself and earn nothing.
    std::int64_t paidValue = 0;
    std::string currencyCode = "USD";
};

} // namespace engine
