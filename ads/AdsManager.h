#pragma once

#include "platform/ads/AdTypes.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <functional>
#include <memory>
#include <string>

// The one place through which the game shows adverts: the banner at the bottom of every screen,
// the interstitial loaded at every start of the game screen and shown at every game over, and the
// rewarded adverts that grant extra time or unlock a background. It lives for the whole run on the
// start-up object and starts the advertising SDK only when the consent flow has ended.
//
// It serves the game core through `GameServices` while it exists: `requestInterstitial`,
// `showInterstitialAd` and `showRewardedAd` go to the operations of the same names.
class AdsManager : public engine::Component {
public:
    // Authored with the screen.
    std::string bannerAdUnitId;
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;

    // Made once by `InitializeAds` and kept for the run.
    std::shared_ptr<engine::BannerView> bannerView;
    // Replaced at every `LoadInterstitialAd` and `LoadRewardedAd`.
    std::shared_ptr<engine::InterstitialAd> interstitial;
    std::shared_ptr<engine::RewardedAd> rewardedAd;

    static inline engine::WeakRef<AdsManager> instance;

    // Starts the advertising SDK; on its completion the banner, the rewarded advert and the
    // app-open advert are loaded and the app-state notifications are listened to. The consent flow
    // calls it once a run; a later call is logged and ignored, so that nothing starts twice.
    void InitializeAds();
    // Foreground: shows the app-open advert if one is loaded. Background: nothing.
    void OnAppStateChanged(engine::AppState state);
    void ShowBanner();
    void HideBanner();
    void RequestInterstitial();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void LoadRewardedAd();
    // Shows the rewarded advert; `onAdRewarded` (which may be empty) runs only when the player
    // earned the reward.
    void ShowRewardedAd(std::function<void()> onAdRewarded);
    bool isWifi_OR_Data_Availble() const;

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void onDestroy() override;

private:
    void RequestBanner();
    void ListenToAdEvents();
    void RegisterEventHandlers(engine::InterstitialAd& interstitialAd);
    void EnrollEventHandlers();

    bool initializeRequested_ = false;
    bool initialized_ = false;
    int appStateSubscription_ = 0;
};
