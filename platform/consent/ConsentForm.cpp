/*
 * Passes the completion to whichever provider ConsentInformation holds when the form is requested.
 */
#include "platform/consent/ConsentForm.h"

#include "platform/consent/ConsentInformation.h"

namespace engine {

void ConsentForm::load(ConsentFormLoadCompletion done) {
    ConsentInformation::provider().loadConsentForm(std::move(done));
}

} // namespace engine
