/*
 * Passes named events to the installed analytics function or, while there is none, to the log, and
 * can empty all six service functions at once.
 */
#include "core/GameServices.h"

#include "platform/log/Log.h"

#include <string>

void GameServices::LogEvent(std::string_view name) {
    if (logEvent)
        logEvent(name);
    else
        engine::Log::info("Analytics event: " + std::string(name));
}

void GameServices::Reset() {
    requestInterstitial = nullptr;
    showRewardedAd = nullptr;
    showInterstitialAd = nullptr;
    dailyRewardsGamePlayed = nullptr;
    openDailyRewardsPopup = nullptr;
    logEvent = nullptr;
}
