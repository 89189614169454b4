/*
 * Reads the vibration setting at each call, so a change applies from the next pulse.
 */
#include "core/Feedback.h"

#include "core/SettingKeys.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"

void HapticPulse() {
    if (engine::SettingsStore::instance().getInt(SettingKeys::Vibration) == 1)
        engine::Haptics::pulse();
}
