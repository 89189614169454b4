#pragma once

#include "platform/consent/ConsentTypes.h"

namespace engine {

// The backend behind `ConsentInformation` and `ConsentForm`. Completions run on the main thread,
// after the call that started them has returned.
class ConsentProvider {
public:
    virtual ~ConsentProvider() = default;

    virtual void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          ConsentUpdateCompletion done) = 0;
    virtual bool isConsentFormAvailable() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    // The player's answer, when the provider tells it.
    virtual ConsentChoice consentChoice() const { return ConsentChoice::None; }
    virtual void loadConsentForm(ConsentFormLoadCompletion done) = 0;
    // Forgets the stored choice, so that the form is asked for again.
    virtual void reset() = 0;
};

} // namespace engine
