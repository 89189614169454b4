/*
 * Holds one provider for the whole process and forwards the consent calls to it. Calls go through
 * provider(), which fills an empty slot with a house provider first, whereas hasProvider() looks
 * at the slot without filling it.
 */
#include "platform/consent/ConsentInformation.h"

#include "platform/consent/HouseConsentProvider.h"

namespace engine {

namespace {

std::shared_ptr<ConsentProvider>& installed() {
    static std::shared_ptr<ConsentProvider> provider;
    return provider;
}

} // namespace

void ConsentInformation::useProvider(std::shared_ptr<ConsentProvider> provider) {
    installed() = std::move(provider);
}

bool ConsentInformation::hasProvider() {
    return installed() != nullptr;
}

// The reference does not own the provider: once useProvider() replaces it, the reference dangles
// unless another shared_ptr keeps the old one alive.
ConsentProvider& ConsentInformation::provider() {
    if (!installed())
        installed() = std::make_shared<HouseConsentProvider>();
    return *installed();
}

void ConsentInformation::update(const ConsentRequestParameters& parameters, ConsentUpdateCompletion done) {
    provider().requestConsentInfoUpdate(parameters, std::move(done));
}

bool ConsentInformation::isConsentFormAvailable() {
    return provider().isConsentFormAvailable();
}

ConsentStatus ConsentInformation::consentStatus() {
    return provider().consentStatus();
}

ConsentChoice ConsentInformation::consentChoice() {
    return provider().consentChoice();
}

void ConsentInformation::reset() {
    provider().reset();
}

} // namespace engine
