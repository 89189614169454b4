#include "screens/VibrationBtn.h"

#include "core/SettingKeys.h"
#include "platform/store/SettingsStore.h"

namespace {} // namespace

void VibrationBtn::onEnable() {
    if (auto* image = vibrationBtn.get())
        image->setSprite(engine::SettingsStore::instance().getInt(SettingKeys::Vibration) == 1
                             ? vibrationOn
                             : vibrationOff);
}

void VibrationBtn::VibrationBtnClicked() {
    auto& store = engine::SettingsStore::instance();
    bool turnOn = store.getInt(SettingKeys::Vibration) != 1;
    store.setInt(SettingKeys::Vibration, turnOn ? 1 : 0);
    if (auto* image = vibrationBtn.get())
        image->setSprite(turnOn ? vibrationOn : vibrationOff);
}
