#pragma once

#include "platform/consent/ConsentProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How the house consent provider behaves; tests set it to make each step fail.
struct HouseConsentSettings {
    // The device's country as an ISO 3166 code ("DE", "US"); empty takes the system locale's.
    std::string country;
    bool failInformationUpdate = false;
    bool failFormLoad = false;
    bool failFormShow = false;
};

// Our own consent provider. Consent is asked for where the device's region requires it (the EEA
// and the UK, from the system locale, or the debug geography of a request for a listed test
// device) until the player has answered; the answer is kept in the settings store under
// "consent.status" and "consent.choice". Its form is drawn in the game on the engine's kept root.
// Completions are delivered at the end of the frame.
class HouseConsentProvider : public ConsentProvider,
                             public std::enable_shared_from_this<HouseConsentProvider> {
public:
    static constexpr std::string_view statusKey = "consent.status";
    static constexpr std::string_view choiceKey = "consent.choice";
    static constexpr std::string_view deviceIdKey = "consent.deviceId";

    explicit HouseConsentProvider(HouseConsentSettings settings = {});

    // This device's id for the debug settings, made at random and stored on first use.
    std::string deviceId() const;
    // The country the provider takes the device to be in.
    std::string country() const;
    // The parameters of the latest update.
    const std::optional<ConsentRequestParameters>& lastRequest() const { return lastRequest_; }
    // "granted", "denied", or empty before the player has answered.
    std::string storedChoice() const;

    void requestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                  ConsentUpdateCompletion done) override;
    bool isConsentFormAvailable() const override { return formAvailable_; }
    ConsentStatus consentStatus() const override;
    ConsentChoice consentChoice() const override;
    void loadConsentForm(ConsentFormLoadCompletion done) override;
    void reset() override;

    // Stores the player's answer (the form's buttons).
    void recordChoice(bool consented);

private:
    bool regionRequiresConsent(const ConsentRequestParameters& parameters) const;

    HouseConsentSettings settings_;
    std::optional<ConsentRequestParameters> lastRequest_;
    bool updated_ = false;
    bool inConsentRegion_ = false;
    bool formAvailable_ = false;
};

} // namespace engine
