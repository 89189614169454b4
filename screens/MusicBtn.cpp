/*
 * Ties the music icon to the stored setting; a click flips the setting first, and the state that
 * returns decides whether playback starts or stops.
 */
#include "screens/MusicBtn.h"

#include "core/SettingKeys.h"
#include "screens/AudioManager.h"
#include "screens/SettingToggle.h"

void MusicBtn::onEnable() {
    SettingToggle{SettingKeys::Music, musicOn, musicOff}.Show(musicBtn.get());
}

void MusicBtn::MusicBtnClicked() {
    const bool turnOn = SettingToggle{SettingKeys::Music, musicOn, musicOff}.Flip(musicBtn.get());
    if (auto* audio = audioManager.get()) {
        if (turnOn)
            audio->PlayBgMusic();
        else
            audio->StopBgMusic();
    }
}
