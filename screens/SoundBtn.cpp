/*
 * Builds a `SettingToggle` for each show and click, so the stored setting remains the only state.
 */
#include "screens/SoundBtn.h"

#include "core/SettingKeys.h"
#include "screens/SettingToggle.h"

void SoundBtn::onEnable() {
    SettingToggle{SettingKeys::Sound, soundOn, soundOff}.Show(soundBtn.get());
}

void SoundBtn::SoundBtnClicked() {
    SettingToggle{SettingKeys::Sound, soundOn, soundOff}.Flip(soundBtn.get());
}
