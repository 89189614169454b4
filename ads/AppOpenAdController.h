#pragma once

#include "platform/ads/AppOpenAd.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <memory>
#include <string>

// Keeps one app-open advert loaded and shows it each time the app returns to the foreground (the
// ads manager forwards every foreground event once adverts are initialised). Its only guard is
// `isShowingAd`; after an advert is shown the game's time scale is set back to 1.
class AppOpenAdController : public engine::Component {
public:
    // Authored with the screen.
    std::string AD_UNIT_ID;

    std::shared_ptr<engine::AppOpenAd> ad;
    bool isShowingAd = false;

    static inline engine::WeakRef<AppOpenAdController> instance;

    void LoadAd();
    void ShowAdIfAvailable();

    // The events of the advert being shown.
    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const engine::AdError& error);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const engine::AdValue& value);

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void onDestroy() override;
};
