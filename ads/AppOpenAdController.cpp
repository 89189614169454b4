/*
 * Loads an app-open advert, shows it on request and loads the next one when it closes or fails to
 * present. `ad` and `isShowingAd` carry the state between these steps: the load callback fills
 * `ad`, the opened event raises the flag, and the close event clears both before loading again.
 * The event handlers are attached at showing time and reach the controller through a weak
 * reference.
 */
#include "ads/AppOpenAdController.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

using engine::Log;

namespace {

// The views point at string literals, which last for the whole program, so returning them leaves
// nothing dangling.
std::string_view trueOrFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

void AppOpenAdController::awake() {
    instance = engine::ref(this);
}

void AppOpenAdController::onDestroy() {
    // A later controller may have taken over `instance`; its registration must survive this one's
    // end.
    if (instance.get() == this)
        instance.reset();
}

// `ad` is written only on success. A failed load leaves it as it was, which after a close is
// empty, so `ShowAdIfAvailable` then shows nothing.
void AppOpenAdController::LoadAd() {
    engine::AppOpenAd::load(AD_UNIT_ID, engine::AdRequest{},
                            [self = engine::ref(this)](std::shared_ptr<engine::AppOpenAd> loaded,
                                                       std::optional<engine::AdError> error) {
                                AppOpenAdController* controller = self.get();
                                if (!controller)
                                    return;
                                if (error || !loaded) {
                                    Log::info(fmt::format("Failed to load the ad. (reason: {0})",
                                                          error ? error->message : std::string("no advert")));
                                    return;
                                }
                                controller->ad = std::move(loaded);
                                Log::info("App open ad loaded");
                            });
}

void AppOpenAdController::ShowAdIfAvailable() {
    // With an advert loaded and none on screen this logs "App Open
    // Available::True===isshowingADFalse", the one combination that passes the check below.
    Log::info(fmt::format("App Open Available::{}===isshowingAD{}", trueOrFalse(ad != nullptr),
                          trueOrFalse(isShowingAd)));
    if (!ad || isShowingAd) {
        Log::error("Dnt show Ad");
        return;
    }
    // One weak reference is copied into each handler. They are all attached before `show`, so that
    // no event of the showing is missed.
    const auto self = engine::ref(this);
    ad->onAdFullScreenContentClosed = [self] {
        if (AppOpenAdController* controller = self.get())
            controller->HandleAdDidDismissFullScreenContent();
    };
    ad->onAdFullScreenContentFailed = [self](const engine::AdError& error) {
        if (AppOpenAdController* controller = self.get())
            controller->HandleAdFailedToPresentFullScreenContent(error);
    };
    ad->onAdFullScreenContentOpened = [self] {
        if (AppOpenAdController* controller = self.get())
            controller->HandleAdDidPresentFullScreenContent();
    };
    ad->onAdImpressionRecorded = [self] {
        if (AppOpenAdController* controller = self.get())
            controller->HandleAdDidRecordImpression();
    };
    ad->onAdPaid = [self](const engine::AdValue& value) {
        if (AppOpenAdController* controller = self.get())
            controller->HandlePaidEvent(value);
    };
    ad->show();
    // Runs as soon as `show` returns, without waiting for the advert to close.
    engine().setTimeScale(1);
}

// The used advert is released and the flag lowered before the reload, so a foreground event that
// comes during the load finds `ad` empty and shows nothing.
void AppOpenAdController::HandleAdDidDismissFullScreenContent() {
    Log::error("Closed app open ad");
    ad.reset();
    isShowingAd = false;
    LoadAd();
}

// An advert that could not be presented is not kept for another try; a fresh one is requested in
// its place.
void AppOpenAdController::HandleAdFailedToPresentFullScreenContent(const engine::AdError& error) {
    Log::info(fmt::format("Failed to present the ad (reason: {0})", error.message));
    ad.reset();
    LoadAd();
}

void AppOpenAdController::HandleAdDidPresentFullScreenContent() {
    Log::error("Displayed app open ad");
    // Raised by the opened event, not by the call to `show`. Until the close event lowers it,
    // `ShowAdIfAvailable` turns further requests away.
    isShowingAd = true;
}

void AppOpenAdController::HandleAdDidRecordImpression() {
    Log::error("Recorded ad impression");
}

void AppOpenAdController::HandlePaidEvent(const engine::AdValue& value) {
    Log::info(
        fmt::format("Received paid event. (currency: {0}, value: {1}", value.currencyCode, value.value));
}

nlohmann::json AppOpenAdController::inspect() const {
    return {{"ad", ad != nullptr}, {"isShowingAd", isShowingAd}};
}
