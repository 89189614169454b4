/*
 * Drives the banner, interstitial and rewarded adverts through the engine's load callbacks.
 * Control enters from the consent step through `InitializeAds` and from the game through the hooks
 * that `awake` installs. The interstitial and rewarded load callbacks store the advert in its
 * member and then attach its event handlers; the matching show methods work on that member and
 * return with a log line when it is empty or not ready. Callbacks that need the manager hold a
 * weak reference, because they can arrive after it is gone.
 */
#include "ads/AdsManager.h"

#include "ads/AppOpenAdController.h"
#include "core/GameServices.h"
#include "platform/ads/Advertising.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/system/Network.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using engine::Log;

// The hooks capture nothing and look `instance` up at each call, so they reach whichever manager
// woke last. With no live manager a call does nothing, and a reward callback passed to it is
// dropped without running.
void AdsManager::awake() {
    instance = engine::ref(this);
    GameServices::requestInterstitial = [] {
        if (AdsManager* ads = instance.get())
            ads->RequestInterstitial();
    };
    GameServices::showInterstitialAd = [] {
        if (AdsManager* ads = instance.get())
            ads->ShowInterstitialAd();
    };
    GameServices::showRewardedAd = [](std::function<void()> onRewarded) {
        if (AdsManager* ads = instance.get())
            ads->ShowRewardedAd(std::move(onRewarded));
    };
}

void AdsManager::onDestroy() {
    // Zero means that no subscription was made, as when the manager goes before the SDK has
    // finished initialising.
    if (appStateSubscription_ != 0)
        engine::Advertising::unsubscribeAppStateChanges(appStateSubscription_);
    // A manager that has been replaced as `instance` must leave the hooks alone, since they now
    // serve its successor.
    if (instance.get() != this)
        return;
    instance.reset();
    GameServices::requestInterstitial = nullptr;
    GameServices::showInterstitialAd = nullptr;
    GameServices::showRewardedAd = nullptr;
}

void AdsManager::InitializeAds() {
    if (initializeRequested_) {
        Log::warning("Adverts are initialised already; ignoring another request");
        return;
    }
    // Set before the asynchronous call, not in its completion, so that a second request made while
    // the SDK is still starting is ignored too. `initialized_` turns true only when the completion
    // arrives.
    initializeRequested_ = true;
    engine::Advertising::initialize([self = engine::ref(this)](const engine::InitializationStatus&) {
        AdsManager* ads = self.get();
        if (!ads)
            return;
        ads->initialized_ = true;
        Log::info("Advertising SDK initialised.");
        ads->RequestBanner();
        ads->LoadRewardedAd();
        // The app-open controller is a separate component and may be absent; the other adverts
        // load without it.
        if (AppOpenAdController* appOpen = AppOpenAdController::instance.get())
            appOpen->LoadAd();
        // Subscribing inside the completion means that no foreground event reaches
        // `OnAppStateChanged` before the SDK is up. The id is kept for `onDestroy`, and the inner
        // callback checks the weak reference again because it outlives this one.
        ads->appStateSubscription_ =
            engine::Advertising::subscribeAppStateChanges([self](engine::AppState state) {
                if (AdsManager* live = self.get())
                    live->OnAppStateChanged(state);
            });
    });
}

void AdsManager::OnAppStateChanged(engine::AppState state) {
    if (state != engine::AppState::Foreground)
        return;
    Log::error("App is in foreground");
    if (AppOpenAdController* appOpen = AppOpenAdController::instance.get())
        appOpen->ShowAdIfAvailable();
}

// The view must exist before `ListenToAdEvents` runs, because that method dereferences
// `bannerView` without a check.
void AdsManager::RequestBanner() {
    bannerView =
        engine::BannerView::create(bannerAdUnitId, engine::AdSize::banner(), engine::AdPosition::Bottom);
    bannerView->loadAd(engine::AdRequest{});
    ListenToAdEvents();
}

// Before `RequestBanner` has made the view there is nothing to show, and the call has no effect.
void AdsManager::ShowBanner() {
    if (bannerView)
        bannerView->show();
}

void AdsManager::HideBanner() {
    if (bannerView)
        bannerView->hide();
}

void AdsManager::ListenToAdEvents() {
    // The view keeps this handler and the manager keeps the view, so the handler holds a weak
    // reference and reads the view back through the manager. A finished load puts the banner on
    // screen without any further call from the game.
    bannerView->onBannerAdLoaded = [self = engine::ref(this)] {
        AdsManager* ads = self.get();
        if (!ads || !ads->bannerView)
            return;
        Log::info("Banner view loaded an ad with response : " + ads->bannerView->getResponseInfo().text());
        ads->ShowBanner();
    };
    bannerView->onBannerAdLoadFailed = [](const engine::AdError& error) {
        Log::error("Banner view failed to load an ad with error : " + error.text());
    };
    bannerView->onAdPaid = [](const engine::AdValue& value) {
        Log::info(fmt::format("Banner view paid {0} {1}.", value.value, value.currencyCode));
    };
    bannerView->onAdImpressionRecorded = [] { Log::info("Banner view recorded an impression."); };
    bannerView->onAdClicked = [] { Log::info("Banner view was clicked."); };
    bannerView->onAdFullScreenContentOpened = [] { Log::info("Banner view full screen content opened."); };
    bannerView->onAdFullScreenContentClosed = [] { Log::info("Banner view full screen content closed."); };
}

void AdsManager::RequestInterstitial() {
    Log::info("Try loading interstition now");
    LoadInterstitialAd();
}

// The old advert is given up before the new one is asked for, so `interstitial` stays empty until
// the callback stores a result. During that time, and after a failed load, `ShowInterstitialAd`
// reports that nothing is ready.
void AdsManager::LoadInterstitialAd() {
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    Log::info("Loading the interstitial ad.");
    engine::InterstitialAd::load(interstitialAdUnitId, engine::AdRequest{},
                                 [self = engine::ref(this)](std::shared_ptr<engine::InterstitialAd> ad,
                                                            std::optional<engine::AdError> error) {
                                     AdsManager* ads = self.get();
                                     if (!ads)
                                         return;
                                     // Either sign of failure is enough: an error, or a missing
                                     // advert without one. The fallback text covers the second
                                     // case, where there is no error to read.
                                     if (error || !ad) {
                                         Log::error("interstitial ad failed to load an ad with error : " +
                                                    (error ? error->text() : std::string("no advert")));
                                         return;
                                     }
                                     Log::info("Interstitial ad loaded with response : " +
                                               ad->getResponseInfo().text());
                                     ads->interstitial = ad;
                                     ads->RegisterEventHandlers(*ad);
                                 });
}

// The readiness check comes before the mute, so a call that shows nothing leaves the sound as it
// was.
void AdsManager::ShowInterstitialAd() {
    if (!interstitial || !interstitial->canShowAd()) {
        Log::error("Interstitial ad is not ready yet.");
        return;
    }
    Log::info("Showing interstitial ad.");
    // Game sound is silenced before the advert starts. The volume comes back in the closed and
    // failed handlers set by `RegisterEventHandlers`, so both must keep restoring it or the game
    // stays silent.
    engine::AudioSystem::setMasterVolume(0);
    interstitial->show();
}

// These handlers touch nothing but the log and the audio system, so they capture no manager and
// still work if it is destroyed while the advert is on screen.
void AdsManager::RegisterEventHandlers(engine::InterstitialAd& interstitialAd) {
    interstitialAd.onAdPaid = [](const engine::AdValue& value) {
        Log::info(fmt::format("Interstitial ad paid {0} {1}.", value.value, value.currencyCode));
    };
    interstitialAd.onAdImpressionRecorded = [] { Log::info("Interstitial ad recorded an impression."); };
    interstitialAd.onAdClicked = [] { Log::info("Interstitial ad was clicked."); };
    interstitialAd.onAdFullScreenContentOpened = [] {
        Log::info("Interstitial ad full screen content opened.");
    };
    interstitialAd.onAdFullScreenContentClosed = [] {
        Log::info("Interstitial ad full screen content closed.");
        engine::AudioSystem::setMasterVolume(1);
    };
    interstitialAd.onAdFullScreenContentFailed = [](const engine::AdError& error) {
        Log::error("Interstitial ad failed to open full screen content with error : " + error.text());
        // A failed presentation may never report a close, so the mute is undone here as well. The
        // volume is set to 1, not to a remembered earlier level.
        engine::AudioSystem::setMasterVolume(1);
    };
}

// Runs when the SDK is ready and again after each rewarded advert closes, so that the next one is
// prepared ahead of the player's request. As with the interstitial, the member is empty while a
// load is under way.
void AdsManager::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    Log::info("Loading the rewarded ad.");
    engine::RewardedAd::load(rewardedAdUnitId, engine::AdRequest{},
                             [self = engine::ref(this)](std::shared_ptr<engine::RewardedAd> ad,
                                                        std::optional<engine::AdError> error) {
                                 AdsManager* ads = self.get();
                                 if (!ads)
                                     return;
                                 if (error || !ad) {
                                     Log::error("Rewarded ad failed to load an ad with error : " +
                                                (error ? error->text() : std::string("no advert")));
                                     return;
                                 }
                                 Log::info("Rewarded ad loaded with response : " +
                                           ad->getResponseInfo().text());
                                 ads->rewardedAd = ad;
                                 ads->EnrollEventHandlers();
                             });
}

// When no advert is ready, `onAdRewarded` is discarded without being called; the caller gets no
// other signal than the log.
void AdsManager::ShowRewardedAd(std::function<void()> onAdRewarded) {
    if (!rewardedAd || !rewardedAd->canShowAd()) {
        Log::warning("Rewarded ad is not ready.");
        return;
    }
    // The callback moves into the reward handler, so it is tied to this one showing. A reward of
    // type "Reward" and amount 1 logs "User earned reward: Type = Reward, Amount = 1"; the values
    // are logged but not passed on.
    rewardedAd->show([onAdRewarded = std::move(onAdRewarded)](const engine::AdReward& reward) {
        Log::info(fmt::format("User earned reward: Type = {0}, Amount = {1}", reward.type, reward.amount));
        // Calling an empty `std::function` throws, so an absent callback is skipped.
        if (onAdRewarded)
            onAdRewarded();
    });
}

void AdsManager::EnrollEventHandlers() {
    rewardedAd->onAdPaid = [](const engine::AdValue& value) {
        Log::info(fmt::format("Rewarded ad paid {0} {1}.", value.value, value.currencyCode));
    };
    rewardedAd->onAdImpressionRecorded = [] { Log::info("Rewarded ad recorded an impression."); };
    rewardedAd->onAdClicked = [] { Log::info("Rewarded ad was clicked."); };
    rewardedAd->onAdFullScreenContentOpened = [] { Log::info("Rewarded ad full screen content opened."); };
    // Closing starts the next load whether or not the reward was earned; the reward itself is
    // handled by the callback given to `show`.
    rewardedAd->onAdFullScreenContentClosed = [self = engine::ref(this)] {
        Log::info("Rewarded ad full screen content closed.");
        if (AdsManager* ads = self.get())
            ads->LoadRewardedAd();
    };
    rewardedAd->onAdFullScreenContentFailed = [](const engine::AdError& error) {
        Log::error("Rewarded ad failed to open full screen content with error : " + error.text());
    };
}

// True for carrier data or a local network, false for any other state. It reads the state the
// platform reports and sends no request of its own.
bool AdsManager::isWifi_OR_Data_Availble() const {
    if (engine::Network::reachability() == engine::Reachability::ViaCarrierData)
        return true;
    return engine::Network::reachability() == engine::Reachability::ViaLocalNetwork;
}

// The ready values test the pointer first, so an empty member gives false instead of a null
// dereference. An advert that is held but cannot be shown gives `interstitial` true and
// `interstitialReady` false.
nlohmann::json AdsManager::inspect() const {
    return {{"initialized", initialized_},
            {"bannerView", bannerView != nullptr},
            {"interstitial", interstitial != nullptr},
            {"interstitialReady", interstitial && interstitial->canShowAd()},
            {"rewardedAd", rewardedAd != nullptr},
            {"rewardedAdReady", rewardedAd && rewardedAd->canShowAd()}};
}
