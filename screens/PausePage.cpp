/*
 * Runs two dialogs inside one panel and passes the player's choice on to the game core. Waking
 * records the scale of each dialog, and each pop starts again from that record. Showing the panel
 * leads to the pause dialog; from there one dialog replaces the other until the player resumes or
 * ends the game.
 */
#include "screens/PausePage.h"

#include "core/Feedback.h"
#include "core/GameController.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"

#include <optional>

namespace {

constexpr float popSeconds = 0.35f;

} // namespace

// The scales have to be read before the first pop, which starts from width and height 0; read
// later, a half-grown size could be kept as the authored one.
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
    // The pop grows back to the scale it finds, so the authored scale must be in place before it
    // starts.
    target->setLocalScale(authoredScale);
    target->setActive(true);
    tween::popIn(*target, popSeconds);
}

void PausePage::onEnable() {
    PopIn(pausePage, pausePageScale);
    engine::show(endNowPage, false);
}

void PausePage::ResumeBtnClicked() {
    HapticPulse();
    // The game core knows what the pause stopped, and brings back only that.
    if (auto* controller = GameController::inst.get())
        controller->ResumeGame();
    object().setActive(false);
}

void PausePage::EndNowBtnClicked() {
    HapticPulse();
    engine::show(pausePage, false);
    PopIn(endNowPage, endNowPageScale);
}

void PausePage::EndNow_EndBtnClicked() {
    HapticPulse();
    if (auto* controller = GameController::inst.get())
        controller->Gameover();
    engine::show(pausePage, false);
    engine::show(endNowPage, false);
}

// Going back only shows the pause dialog again; the pop is kept for a fresh pause.
void PausePage::EndNow_ResumeBtnClicked() {
    HapticPulse();
    engine::show(endNowPage, false);
    engine::show(pausePage, true);
}
