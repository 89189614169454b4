#include "screens/PausePage.h"

#include "core/GameController.h"
#include "core/Timer.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/tween/Tween.h"

#include <optional>

namespace {

constexpr float popSeconds = 0.35f;

void pulse() {
    if (engine::SettingsStore::instance().getInt("Vibration") == 1)
        engine::Haptics::pulse();
}

void setShown(const engine::WeakRef<engine::Object>& object, bool shown) {
    if (auto* target = object.get())
        target->setActive(shown);
}

// Shows `object` and lets it grow from width and height 0 back to its authored scale.
void popIn(const engine::WeakRef<engine::Object>& object) {
    if (auto* target = object.get()) {
        target->setActive(true);
        tween::scaleFrom(*target, 0.0f, 0.0f, std::nullopt, popSeconds).setEase(tween::Ease::OutBack);
    }
}

} // namespace

void PausePage::onEnable() {
    popIn(pausePage);
    setShown(endNowPage, false);
}

void PausePage::ResumeBtnClicked() {
    pulse();
    if (auto* controller = GameController::inst.get()) {
        controller->EnableFireFliesEff();
        controller->startNumber = true;
    }
    if (auto* clock = Timer::instance.get())
        clock->startTimer = true;
    object().setActive(false);
}

void PausePage::EndNowBtnClicked() {
    pulse();
    setShown(pausePage, false);
    popIn(endNowPage);
}

void PausePage::EndNow_EndBtnClicked() {
    pulse();
    if (auto* controller = GameController::inst.get())
        controller->Gameover();
    setShown(pausePage, false);
    setShown(endNowPage, false);
}

void PausePage::EndNow_ResumeBtnClicked() {
    pulse();
    setShown(endNowPage, false);
    setShown(pausePage, true);
}
