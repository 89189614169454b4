#include "powerups/ButtonFill.h"

#include "core/Feedback.h"
#include "core/GameController.h"
#include "core/GameListener.h"
#include "core/PlaySwitches.h"
#include "core/SettingKeys.h"
#include "platform/store/SettingsStore.h"
#include "powerups/PowerupAvailability.h"
#include "powerups/SelectNumberPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// The ball timer's length, in game seconds.
constexpr double ballTimerSeconds = 5;
// How often a ball timer that is due under the pause page looks again whether play resumed.
constexpr double pausedRecheckSeconds = 0.1;
// The pick panel offers four numbers; the extra ball needs more undaubed cells than that.
constexpr std::size_t fewestCellsForExtraBall = 5;

} // namespace

bool ButtonFill::AcceptPress() {
    const GameController* game = GameController::inst.get();
    if (!game || !game->canPowerupClick)
        return false;
    HapticPulse();
    return true;
}

void ButtonFill::MakeUnavailable() {
    SetPowerupAvailable(object(), false);
    // Every accepted press ends here: the powerup has been used.
    if (const GameController* game = GameController::inst.get())
        GameListeners::Tell([&](GameListener& listener) { listener.PowerupUsed(myPowerType, game->Now()); });
}

void ButtonFill::OnBButtonDown() {
    if (!AcceptPress())
        return;
    GameController& game = *GameController::inst;
    game.CheckForBoard();
    const CellList* source = game.CurrentToDaubList();
    if (!source || source->size() < fewestCellsForExtraBall)
        return;
    PlaySwitches::Set(PlaySwitches::PlayAndBallClock, false);
    // Showing the panel draws its numbers at once, from the card just made current.
    engine::show(game.selectNumberPanel, true);
    engine::show(game.ballsScrollView, false);
    engine::show(game.bottomButtons, false);
    engine::SettingsStore::instance().setInt(SettingKeys::ExtraBallPowerup, 1);
    MakeUnavailable();
}

void ButtonFill::OnStarButtonDown() {
    if (!AcceptPress())
        return;
    GameController& game = *GameController::inst;
    game.CheckForBoard();
    game.starCount = 1;
    PlaySwitches::Set(PlaySwitches::PlayAndBallClock, false);
    engine::show(game.selectThreeNumberPanel, true);
    engine::show(game.ballsScrollView, false);
    engine::show(game.bottomButtons, false);
    MakeUnavailable();
    engine::SettingsStore::instance().setInt(SettingKeys::FreeDaubPowerup, 1);
}

void ButtonFill::OnTimerButtonDown() {
    if (!AcceptPress())
        return;
    engine::SettingsStore::instance().setInt(SettingKeys::BallTimerPowerup, 1);
    GameController::inst->shortTimer = true;
    MakeUnavailable();
    const GameController& game = *GameController::inst;
    HoldShortTimer(0, game.pausedSeconds);
}

void ButtonFill::HoldShortTimer(double waited, double pausedAtPress) {
    // The seconds of play since the press: those waited, less those the pause page held.
    const GameController* game = GameController::inst.get();
    const double held = game ? game->pausedSeconds - pausedAtPress : 0;
    const double left = ballTimerSeconds - (waited - held);
    const bool paused = game && game->IsPaused();
    if (left <= 0 && !paused) {
        StopShortTimer();
        return;
    }
    // Each press has its own call: an earlier one still ends the short interval at its own time.
    // Under the pause page the call looks again shortly, until play has had its full time.
    const double next = paused ? std::max(left, pausedRecheckSeconds) : left;
    invoke("StopShortTimer", next,
           [this, waited, next, pausedAtPress] { HoldShortTimer(waited + next, pausedAtPress); });
}

void ButtonFill::StopShortTimer() {
    if (GameController* game = GameController::inst.get()) {
        game->shortTimer = false;
        GameListeners::Tell(
            [&](GameListener& listener) { listener.PowerupEnded(PowerupType::ballTimer, game->Now()); });
    }
}

void ButtonFill::ClosePanel() {
    SelectNumberPanel::ClosePickPanel();
}

nlohmann::json ButtonFill::inspect() const {
    const auto* button = object().getComponent<engine::Button>();
    return {{"myPowerType", static_cast<int>(myPowerType)},
            {"available", button && button->interactable},
            {"stopShortTimerPending", isInvoking("StopShortTimer")}};
}
