/*
 * Goes through a `SettingToggle` for both showing and flipping, so the icon follows the stored
 * setting.
 */
#include "screens/VibrationBtn.h"

#include "core/SettingKeys.h"
#include "screens/SettingToggle.h"

void VibrationBtn::onEnable() {
    SettingToggle{SettingKeys::Vibration, vibrationOn, vibrationOff}.Show(vibrationBtn.get());
}

void VibrationBtn::VibrationBtnClicked() {
    SettingToggle{SettingKeys::Vibration, vibrationOn, vibrationOff}.Flip(vibrationBtn.get());
}
