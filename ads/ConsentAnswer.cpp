#include "ads/ConsentAnswer.h"

#include "platform/consent/ConsentInformation.h"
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
    case engine::ConsentStatus::Required:
    case engine::ConsentStatus::Unknown:
        break;
    }
    engine::AnalyticsClient::instance().setUploadConsent(uploads);
}
