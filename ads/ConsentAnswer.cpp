/*
 * Turns the consent provider's status and choice into the analytics client's upload setting, and
 * runs the consent form again on request. The second run is a chain of callbacks (update, load,
 * show) in which a step starts only if the one before it succeeded. Whichever step ends the chain
 * calls the same closing lambda, which works out the upload setting afresh from the provider.
 */
#include "ads/ConsentAnswer.h"

#include "platform/consent/ConsentForm.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"

void applyConsentAnswer() {
    using engine::AnalyticsUploadConsent;
    AnalyticsUploadConsent uploads = AnalyticsUploadConsent::Pending;
    switch (engine::ConsentInformation::consentStatus()) {
    case engine::ConsentStatus::NotRequired:
        uploads = AnalyticsUploadConsent::Granted;
        break;
    case engine::ConsentStatus::Obtained:
        // A provider that does not tell the answer counts as a refusal: nothing leaves unasked.
        uploads = engine::ConsentInformation::consentChoice() == engine::ConsentChoice::Granted
                      ? AnalyticsUploadConsent::Granted
                      : AnalyticsUploadConsent::Refused;
        break;
    // No answer exists yet in these states, so `uploads` keeps its initial Pending.
    case engine::ConsentStatus::Required:
    case engine::ConsentStatus::Unknown:
        break;
    }
    engine::AnalyticsClient::instance().setUploadConsent(uploads);
}

void askForConsentAgain(std::function<void()> done) {
    using engine::Log;
    if (engine::ConsentInformation::consentChoice() == engine::ConsentChoice::Granted)
        engine::AnalyticsClient::instance().setUploadConsent(engine::AnalyticsUploadConsent::Pending);
    // Holds `done` by value, and the callbacks below copy `finish` in turn, so none of them refers
    // to this function's locals if it runs after the return.
    auto finish = [done](std::string_view line, bool failed) {
        if (failed)
            Log::error(std::string(line));
        else
            Log::info(std::string(line));
        // Needed on the failure paths too: an earlier agreement was set to Pending above. If
        // loading the form fails while the provider still reports Obtained and Granted, this puts
        // uploads back to Granted.
        applyConsentAnswer();
        if (done)
            done();
    };
    engine::ConsentInformation::update({}, [finish](std::optional<engine::ConsentError> error) {
        if (error) {
            finish("Consent information update failed: " + error->message, true);
            return;
        }
        if (!engine::ConsentInformation::isConsentFormAvailable()) {
            finish("No consent form required", false);
            return;
        }
        engine::ConsentForm::load([finish](std::shared_ptr<engine::ConsentForm> form,
                                           std::optional<engine::ConsentError> loadError) {
            // A null form without an error also ends here, before `form->show` could dereference
            // it.
            if (loadError || !form) {
                finish("Consent form failed to load: " +
                           (loadError ? loadError->message : std::string("no form")),
                       true);
                return;
            }
            Log::info("Showing the consent form again");
            form->show([finish](std::optional<engine::ConsentError> showError) {
                if (showError)
                    finish("Consent form failed to show: " + showError->message, true);
                else
                    finish("The consent answer was changed", false);
            });
        });
    });
}
