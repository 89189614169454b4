#pragma once

#include "core/SettingKeys.h"

#include <string_view>

// The player's options for reading, hearing and seeing the game, kept in the settings store. Every
// switch is 0 (off) or 1 (on) and reads off when absent, so a fresh install keeps the standard
// look; the card face and back are 0 for the standard one and n for the n-th unlockable item + 1,
// and read as the standard one while that item is locked.
struct AccessOptions {
    static constexpr std::string_view ColourSafeKey = SettingKeys::ColourSafe;
    static constexpr std::string_view LargeNumbersKey = SettingKeys::LargeNumbers;
    static constexpr std::string_view HighContrastKey = SettingKeys::HighContrast;
    static constexpr std::string_view CalledChimeKey = SettingKeys::CalledChime;
    static constexpr std::string_view CalledPulseKey = SettingKeys::CalledPulse;
    static constexpr std::string_view OneToGoKey = SettingKeys::OneToGo;
    static constexpr std::string_view ReducedMotionKey = SettingKeys::ReducedMotion;
    static constexpr std::string_view CardFaceKey = SettingKeys::CardFace;
    static constexpr std::string_view CardBackKey = SettingKeys::CardBack;
    // The unlock strings of the daily rewards: one '0' or '1' per item.
    static constexpr std::string_view CardFacesUnlockKey = SettingKeys::CardFaces;
    static constexpr std::string_view CardBacksUnlockKey = SettingKeys::CardBacks;

    bool colourSafe = false;
    bool largeNumbers = false;
    bool highContrast = false;
    bool calledChime = false;
    bool calledPulse = false;
    bool oneToGo = false;
    bool reducedMotion = false;
    int cardFace = 0; // 0 standard, n the unlocked card face n - 1
    int cardBack = 0; // 0 standard, n the unlocked card back n - 1

    // The options as stored now.
    static AccessOptions Load();
    // The same, read again only when the settings store's revision has moved since the last
    // call: the components that follow the options every frame look here.
    static const AccessOptions& Current();
    // Whether item `index` of an unlock string ("CardFaces", "CardBacks") is unlocked.
    static bool Unlocked(std::string_view unlockKey, int index);
    static void SetSwitch(std::string_view key, bool on);
    // Stores a card face or back choice (0 standard, n item n - 1).
    static void SetChoice(std::string_view key, int choice);

    friend bool operator==(const AccessOptions&, const AccessOptions&) = default;
};
