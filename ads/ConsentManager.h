#pragma once

#include "ads/ConsentSettings.h"
#include "platform/consent/ConsentForm.h"
#include "platform/engine/Component.h"

#include <memory>
#include <optional>

// Runs the privacy-consent step when it starts: asks the consent provider whether consent must be
// gathered, shows its form when the player's consent is required, and then, however that went,
// starts the adverts (`AdsManager.instance.InitializeAds()`) exactly once.
class ConsentManager : public engine::Component {
public:
    // Authored with the screen; may be absent.
    std::shared_ptr<const ConsentSettings> consentSettings;

    nlohmann::json inspect() const override;

protected:
    void start() override;

private:
    void RequestConsent();
    void OnConsentInfoUpdated(std::optional<engine::ConsentError> error);
    void LoadAndShowConsentForm();
    void InitializeAds();
};
