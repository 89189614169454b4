#include "screens/SoundBtn.h"

#include "core/SettingKeys.h"
#include "platform/store/SettingsStore.h"

namespace {} // namespace

void SoundBtn::onEnable() {
    if (auto* image = soundBtn.get())
        image->setSprite(engine::SettingsStore::instance().getInt(SettingKeys::Sound) == 1 ? soundOn
                                                                                           : soundOff);
}

void SoundBtn::SoundBtnClicked() {
    auto& store = engine::SettingsStore::instance();
    bool turnOn = store.getInt(SettingKeys::Sound) != 1;
    store.setInt(SettingKeys::Sound, turnOn ? 1 : 0);
    if (auto* image = soundBtn.get())
        image->setSprite(turnOn ? soundOn : soundOff);
}
