#pragma once

#include <functional>
#include <string_view>

// The game core's one seam to the parts of the game that are built around it: the advertising
// manager, the daily rewards and the analytics manager. Each is a function that the part installs
// when it comes to life and clears when it goes; an empty function means that part is absent, and
// the core then goes on without it (an absent advertising manager loads no interstitial and shows
// no rewarded advert, and so on).
struct GameServices {
    // `AdsManager.instance.RequestInterstitial()`: load an interstitial for the game over.
    inline static std::function<void()> requestInterstitial;
    // `AdsManager.instance.ShowRewardedAd(onRewarded)`: show a rewarded advert and call
    // `onRewarded` once, on the main thread, if and when the player earns the reward.
    inline static std::function<void(std::function<void()> onRewarded)> showRewardedAd;
    // `AdsManager.instance.ShowInterstitialAd()`: show the interstitial loaded for the game over.
    inline static std::function<void()> showInterstitialAd;
    // `DailyRewardsManager.instance.GamePlayed()`: count a finished game towards the daily rewards.
    inline static std::function<void()> dailyRewardsGamePlayed;
    // `DailyRewardsManager.instance.OpenDailyRewardsPopup()`: show the reward list. While no daily
    // rewards exist it is empty, and the game-over panel's daily-rewards button does nothing.
    inline static std::function<void()> openDailyRewardsPopup;
    // `AnalyticsManager.LogEvent(name)`.
    inline static std::function<void(std::string_view name)> logEvent;

    // Logs an analytics event through `logEvent`; while no analytics exists the event goes to the
    // debug log as "Analytics event: <name>" (info).
    static void LogEvent(std::string_view name);
    // Empties every function (tests, and a process that tears its services down).
    static void Reset();
};
