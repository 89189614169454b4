#include "screens/MusicBtn.h"

#include "core/SettingKeys.h"
#include "platform/store/SettingsStore.h"
#include "screens/AudioManager.h"

namespace {} // namespace

void MusicBtn::onEnable() {
    if (auto* image = musicBtn.get())
        image->setSprite(engine::SettingsStore::instance().getInt(SettingKeys::Music) == 1 ? musicOn
                                                                                           : musicOff);
}

void MusicBtn::MusicBtnClicked() {
    auto& store = engine::SettingsStore::instance();
    bool turnOn = store.getInt(SettingKeys::Music) != 1;
    store.setInt(SettingKeys::Music, turnOn ? 1 : 0);
    if (auto* image = musicBtn.get())
        image->setSprite(turnOn ? musicOn : musicOff);
    if (auto* audio = audioManager.get()) {
        if (turnOn)
            audio->PlayBgMusic();
        else
            audio->StopBgMusic();
    }
}
