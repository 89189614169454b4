#include "screens/SoundBtn.h"

#include "platform/store/SettingsStore.h"

namespace {

constexpr const char* soundKey = "Sound";

} // namespace

void SoundBtn::onEnable() {
    if (auto* image = soundBtn.get())
        image->setSprite(engine::SettingsStore::instance().getInt(soundKey) == 1 ? soundOn : soundOff);
}

void SoundBtn::SoundBtnClicked() {
    auto& store = engine::SettingsStore::instance();
    bool turnOn = store.getInt(soundKey) != 1;
    store.setInt(soundKey, turnOn ? 1 : 0);
    if (auto* image = soundBtn.get())
        image->setSprite(turnOn ? soundOn : soundOff);
}
