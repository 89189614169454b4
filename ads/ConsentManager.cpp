/*
 * Runs the consent step at start-up and hands over to the ads manager when it ends. The update
 * result decides whether a form is loaded, and the status decides whether that form is shown.
 * Where the code applies the consent answer, it does so before starting the adverts, so the upload
 * state is settled first. Provider callbacks hold a weak reference and stop quietly if the
 * component has gone.
 */
#include "ads/ConsentManager.h"

#include "ads/AdsManager.h"
#include "ads/ConsentAnswer.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

using engine::Log;

void ConsentManager::start() {
    RequestConsent();
}

void ConsentManager::RequestConsent() {
    engine::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    // The settings pointer may be null, so it is tested first. The switch and a device id are both
    // needed: with `enableDebugGeography` false, as `addAdvertisingComponents` sets it, the block
    // is skipped and the request carries no debug settings.
    if (consentSettings && consentSettings->enableDebugGeography && !consentSettings->testDeviceId.empty()) {
        Log::info("Consent debug mode on: the EEA consent form is forced for the test device");
        engine::ConsentDebugSettings debug;
        debug.debugGeography = engine::DebugGeography::EEA;
        debug.testDeviceHashedIds = {consentSettings->testDeviceId};
        request.consentDebugSettings = debug;
    }
    engine::ConsentInformation::update(request,
                                       [self = engine::ref(this)](std::optional<engine::ConsentError> error) {
                                           if (ConsentManager* manager = self.get())
                                               manager->OnConsentInfoUpdated(std::move(error));
                                       });
}

// Takes the error by value because it arrives moved out of the callback. When a form is available,
// the duty to start the adverts passes to `LoadAndShowConsentForm`; the other branches start them
// here.
void ConsentManager::OnConsentInfoUpdated(std::optional<engine::ConsentError> error) {
    if (error) {
        Log::error("Consent information update failed: " + error->message);
        InitializeAds();
        return;
    }
    if (engine::ConsentInformation::isConsentFormAvailable()) {
        LoadAndShowConsentForm();
        return;
    }
    Log::info("No consent form required; initialising adverts");
    applyConsentAnswer();
    InitializeAds();
}

void ConsentManager::LoadAndShowConsentForm() {
    engine::ConsentForm::load([self = engine::ref(this)](std::shared_ptr<engine::ConsentForm> form,
                                                         std::optional<engine::ConsentError> error) {
        ConsentManager* manager = self.get();
        if (!manager)
            return;
        // A form that cannot be loaded does not block the adverts. The status known so far is
        // applied, and one that is still `Required` keeps analytics uploads waiting.
        if (error || !form) {
            Log::error("Consent form failed to load: " + (error ? error->message : std::string("no form")));
            applyConsentAnswer();
            manager->InitializeAds();
            return;
        }
        // An available form does not mean that the player must answer it. With a status of
        // `Obtained` from an earlier run, for instance, the loaded form is left unshown and the
        // stored answer is applied.
        if (engine::ConsentInformation::consentStatus() != engine::ConsentStatus::Required) {
            Log::info("Consent not required or already obtained; initialising adverts");
            applyConsentAnswer();
            manager->InitializeAds();
            return;
        }
        Log::info("Showing the consent form");
        form->show([self](std::optional<engine::ConsentError> dismissError) {
            ConsentManager* shown = self.get();
            if (!shown)
                return;
            // There is no return here, unlike in the earlier failures: the steps after a failed
            // showing are the same as after an answered form, so both share the lines below.
            if (dismissError)
                Log::error("Consent form failed to show: " + dismissError->message);
            applyConsentAnswer();
            shown->InitializeAds();
        });
    });
}

// The manager is looked up at the moment of use, because it may have been destroyed while the
// player was answering. Repeated calls are harmless, as `AdsManager::InitializeAds` ignores all
// but the first.
void ConsentManager::InitializeAds() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        Log::error("Consent handling ended but there is no ads manager to initialise adverts");
        return;
    }
    ads->InitializeAds();
}

// The values are read from the provider at each call, not stored here, so they also reflect an
// answer changed later through `askForConsentAgain`.
nlohmann::json ConsentManager::inspect() const {
    const auto status = engine::ConsentInformation::consentStatus();
    return {{"consentStatus", std::string(engine::consentStatusName(status))},
            {"consentChoice",
             std::string(engine::consentChoiceName(engine::ConsentInformation::consentChoice()))},
            {"consentFormAvailable", engine::ConsentInformation::isConsentFormAvailable()}};
}
