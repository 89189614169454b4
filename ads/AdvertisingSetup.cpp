#include "ads/AdvertisingSetup.h"

#include "ads/AdsManager.h"
#include "ads/AppOpenAdController.h"
#include "ads/ConsentManager.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/consent/HouseConsentProvider.h"
#include "platform/engine/Object.h"

#include <memory>

namespace {

// The ad unit of each format, as the house provider knows them.
constexpr const char* bannerUnit = "house-banner";
constexpr const char* interstitialUnit = "house-interstitial";
constexpr const char* rewardedUnit = "house-rewarded";
constexpr const char* appOpenUnit = "house-app-open";

std::shared_ptr<engine::HouseAdProvider> houseAdverts() {
    auto provider = std::make_shared<engine::HouseAdProvider>();
    engine::HouseAdUnitSettings banner;
    banner.loadDelaySeconds = 0.8;
    provider->setUnitSettings(bannerUnit, banner);
    engine::HouseAdUnitSettings interstitial;
    interstitial.loadDelaySeconds = 1.0;
    interstitial.closeDelaySeconds = 3;
    provider->setUnitSettings(interstitialUnit, interstitial);
    engine::HouseAdUnitSettings rewarded;
    rewarded.loadDelaySeconds = 1.0;
    rewarded.rewardSeconds = 5;
    rewarded.rewardType = "Reward";
    rewarded.rewardAmount = 1;
    provider->setUnitSettings(rewardedUnit, rewarded);
    engine::HouseAdUnitSettings appOpen;
    appOpen.loadDelaySeconds = 0.8;
    appOpen.closeDelaySeconds = 3;
    provider->setUnitSettings(appOpenUnit, appOpen);
    return provider;
}

} // namespace

void addAdvertisingComponents(engine::Object& gameConfigsObject) {
    if (gameConfigsObject.destroyPending())
        return;
    // A provider installed earlier in the run (or by a test) stays.
    if (!engine::Advertising::hasProvider())
        engine::Advertising::useProvider(houseAdverts());
    if (!engine::ConsentInformation::hasProvider())
        engine::ConsentInformation::useProvider(std::make_shared<engine::HouseConsentProvider>());

    auto& ads = gameConfigsObject.addComponent<AdsManager>();
    ads.bannerAdUnitId = bannerUnit;
    ads.interstitialAdUnitId = interstitialUnit;
    ads.rewardedAdUnitId = rewardedUnit;

    gameConfigsObject.addComponent<AppOpenAdController>().AD_UNIT_ID = appOpenUnit;

    // The debug geography stays off. A developer who wants the form on a device outside the EEA
    // turns it on and sets the device's id here; the consent provider logs that id when a debug
    // geography is asked for on a device it does not list.
    auto& consent = gameConfigsObject.addComponent<ConsentManager>();
    consent.consentSettings = std::make_shared<const ConsentSettings>(ConsentSettings{false, ""});
}
