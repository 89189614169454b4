#pragma once

#include "platform/consent/ConsentProvider.h"

#include <memory>

namespace engine {

// The entry point of the consent interface: whether and how consent must be gathered, through the
// installed provider. Main thread only.
class ConsentInformation {
public:
    // Installs the provider every later call goes to (tests install a fresh one each).
    static void useProvider(std::shared_ptr<ConsentProvider> provider);
    static bool hasProvider();
    // The installed provider; the house provider reading the system locale when none was installed.
    static ConsentProvider& provider();

    // Finds out whether this device needs consent; `done` reports an error, or none.
    static void update(const ConsentRequestParameters& parameters, ConsentUpdateCompletion done);
    // After an update: a form can be loaded (consent is asked for in the device's region).
    static bool isConsentFormAvailable();
    static ConsentStatus consentStatus();
    static ConsentChoice consentChoice();
    static void reset();
};

} // namespace engine
