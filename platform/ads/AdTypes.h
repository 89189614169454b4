#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Why an advert could not be loaded or shown.
enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,
    NoFill = 3,
    NotInitialized = 4,
    AlreadyShown = 5,
    Destroyed = 6,
};

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;

    // The form the logs carry: "Code: 3, Message: No fill."
    std::string text() const;
};

// The money an advert earned, as a paid event reports it: `value` in millionths of one unit of
// `currencyCode`.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

// What watching a rewarded advert to the end earns.
struct AdReward {
    std::string type;
    double amount = 0;
};

// Who served a loaded advert.
struct ResponseInfo {
    std::string responseId;
    std::string adapter;
    std::string adUnitId;

    // The form the logs carry: "{ResponseId: house-4, Adapter: ..., AdUnit: ...}".
    std::string text() const;
};

// A request for an advert. The game asks for adverts without targeting, so it carries nothing.
struct AdRequest {};

// A banner's size in device-independent units; the standard banner is 320 x 50.
struct AdSize {
    int width = 320;
    int height = 50;

    static constexpr AdSize banner() { return {320, 50}; }
};

// Where a banner sits: at the top or the bottom of the screen, horizontally centred.
enum class AdPosition { Top, Bottom };

// The app came back to the foreground (the window regained the focus) or went to the background.
enum class AppState { Foreground, Background };

// What initialisation reports; the game does not look at it.
struct InitializationStatus {
    std::string description;
};

} // namespace engine
