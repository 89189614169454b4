#include "screens/VibrationBtn.h"

#include "platform/store/SettingsStore.h"

namespace {

constexpr const char* vibrationKey = "Vibration";

} // namespace

void VibrationBtn::onEnable() {
    if (auto* image = vibrationBtn.get())
        image->setSprite(engine::SettingsStore::instance().getInt(vibrationKey) == 1 ? vibrationOn
                                                                                     : vibrationOff);
}

void VibrationBtn::VibrationBtnClicked() {
    auto& store = engine::SettingsStore::instance();
    bool turnOn = store.getInt(vibrationKey) != 1;
    store.setInt(vibrationKey, turnOn ? 1 : 0);
    if (auto* image = vibrationBtn.get())
        image->setSprite(turnOn ? vibrationOn : vibrationOff);
}
