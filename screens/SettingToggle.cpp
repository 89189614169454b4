/*
 * Holds no state of its own: both methods go to the settings store, so several controls can share
 * one key.
 */
#include "screens/SettingToggle.h"

#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"

void SettingToggle::Show(engine::Image* icon) const {
    if (icon)
        icon->setSprite(engine::SettingsStore::instance().getInt(key) == 1 ? onIcon : offIcon);
}

bool SettingToggle::Flip(engine::Image* icon) const {
    auto& store = engine::SettingsStore::instance();
    // A stored 5 counts as off, just as in `Show`, so the flip stores 1.
    const bool turnOn = store.getInt(key) != 1;
    store.setInt(key, turnOn ? 1 : 0);
    if (icon)
        icon->setSprite(turnOn ? onIcon : offIcon);
    return turnOn;
}
