#include "screens/PausePage.h"

#include "core/GameController.h"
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

} // namespace

void PausePage::awake() {
    if (auto* dialog = pausePage.get())
        pausePageScale = dialog->localScale();
    if (auto* dialog = endNowPage.get())
        endNowPageScale = dialog->localScale();
}

void PausePage::PopIn(const engine::WeakRef<engine::Object>& dialog, engine::Vec3 authoredScale) {
    auto* target = dialog.get();
    if (!target)
        return;
    // A pop still running would otherwise be taken for the scale to return to.
    tween::cancelAll(*target);
    target->setLocalScale(authoredScale);
    target->setActive(true);
    tween::scaleFrom(*target, 0.0f, 0.0f, std::nullopt, popSeconds).setEase(tween::Ease::OutBack);
}

void PausePage::onEnable() {
    PopIn(pausePage, pausePageScale);
    setShown(endNowPage, false);
}

void PausePage::ResumeBtnClicked() {
    pulse();
    // The game core knows what the pause stopped, and brings back only that.
    if (auto* controller = GameController::inst.get())
        controller->ResumeGame();
    object().setActive(false);
}

void PausePage::EndNowBtnClicked() {
    pulse();
    setShown(pausePage, false);
    PopIn(endNowPage, endNowPageScale);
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
