#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ConsentForm;

// Where the player's consent stands, as far as the consent provider knows.
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

std::string_view consentStatusName(ConsentStatus status);

// What the player answered on the consent form, where the provider tells: `None` before an answer
// (or from a provider that keeps it to itself).
enum class ConsentChoice { None, Granted, Denied };

std::string_view consentChoiceName(ConsentChoice choice);

// A region to pretend the device is in, for a test device.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    // The provider's hashed ids of the devices the debug geography applies to.
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    std::optional<ConsentDebugSettings> consentDebugSettings;
};

struct ConsentError {
    int code = 0;
    std::string message;
};

// Completions, each run once on the main thread after the call that started it has returned.
using ConsentUpdateCompletion = std::function<void(std::optional<ConsentError>)>;
using ConsentFormLoadCompletion =
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<ConsentError>)>;
using ConsentFormDismissCompletion = std::function<void(std::optional<ConsentError>)>;

} // namespace engine
