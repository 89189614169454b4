/*
 * Turns raw settings into the options that the accessibility components follow. Load reads every
 * key afresh, while Current keeps one shared copy and reloads it when the store's revision differs
 * from the one it last read. Unlocked decides on reading whether a stored card face or back
 * counts; SetChoice does not consult it.
 */
#include "screens/AccessOptions.h"

#include "platform/store/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

bool switchOn(std::string_view key) {
    return engine::SettingsStore::instance().getInt(key) == 1;
}

// A stored choice of an unlockable item, or the standard one when it is out of range or locked.
int choice(std::string_view key, std::string_view unlockKey) {
    // Stored values count from 1 and unlock strings from 0: a stored 3 tests index 2, so "001"
    // gives 3 and "110" gives 0. The stored value itself is left alone, so the choice returns once
    // its item is unlocked.
    const int stored = engine::SettingsStore::instance().getInt(key);
    return stored > 0 && AccessOptions::Unlocked(unlockKey, stored - 1) ? stored : 0;
}

} // namespace

AccessOptions AccessOptions::Load() {
    AccessOptions options;
    options.colourSafe = switchOn(ColourSafeKey);
    options.largeNumbers = switchOn(LargeNumbersKey);
    options.highContrast = switchOn(HighContrastKey);
    options.calledChime = switchOn(CalledChimeKey);
    options.calledPulse = switchOn(CalledPulseKey);
    options.oneToGo = switchOn(OneToGoKey);
    options.reducedMotion = switchOn(ReducedMotionKey);
    options.cardFace = choice(CardFaceKey, CardFacesUnlockKey);
    options.cardBack = choice(CardBackKey, CardBacksUnlockKey);
    return options;
}

const AccessOptions& AccessOptions::Current() {
    static AccessOptions current;
    static std::optional<std::uint64_t> readAt;
    const std::uint64_t revision = engine::SettingsStore::instance().revision();
    // readAt starts empty, which equals no revision, so the first call loads.
    if (readAt != revision) {
        current = Load();
        readAt = revision;
    }
    return current;
}

bool AccessOptions::Unlocked(std::string_view unlockKey, int index) {
    const std::string unlocks = engine::SettingsStore::instance().getString(unlockKey);
    return index >= 0 && static_cast<std::size_t>(index) < unlocks.size() &&
           unlocks[static_cast<std::size_t>(index)] == '1';
}

void AccessOptions::SetSwitch(std::string_view key, bool on) {
    engine::SettingsStore::instance().setInt(key, on ? 1 : 0);
}

void AccessOptions::SetChoice(std::string_view key, int value) {
    auto& store = engine::SettingsStore::instance();
    store.setInt(key, value);
    store.flush();
}
