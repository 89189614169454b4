#include "powerups/ButtonFill.h"

#include "core/GameController.h"
#include "core/GameObserver.h"
#include "core/Timer.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "powerups/PowerupAvailability.h"
#include "powerups/SelectNumberPanel.h"

#include <nlohmann/json.hpp>

namespace {

// The ball timer's length, in game seconds.
constexpr double ballTimerSeconds = 5;
// The pick panel offers four numbers; the extra ball needs more undaubed cells than that.
constexpr std::size_t fewestCellsForExtraBall = 5;

void show(const engine::WeakRef<engine::Object>& object, bool shown) {
    if (engine::Object* target = object.get())
        target->setActive(shown);
}

void setStartTimer(bool running) {
    if (Timer* clock = Timer::instance.get())
        clock->startTimer = running;
}

} // namespace

bool ButtonFill::AcceptPress() {
    const GameController* game = GameController::inst.get();
    if (!game || !game->canPowerupClick)
        return false;
    if (engine::SettingsStore::instance().getInt("Vibration") == 1)
        engine::Haptics::pulse();
    return true;
}

void ButtonFill::MakeUnavailable() {
    SetPowerupAvailable(object(), false);
    // Every accepted press ends here: the powerup has been used.
    if (GameObserver* observer = GameObserver::current)
        observer->PowerupUsed(PowerupTypeName(myPowerType));
}

void ButtonFill::OnBButtonDown() {
    if (!AcceptPress())
        return;
    GameController& game = *GameController::inst;
    game.CheckForBoard();
    const CellList& source = !IsDualMode(game.gameType()) ? game.allCells
                             : game.atFirstBoard          ? game.FirstBoardCells
                                                          : game.secondBoardCells;
    if (source.size() < fewestCellsForExtraBall)
        return;
    game.startNumber = false;
    // Showing the panel draws its numbers at once, from the card just made current.
    show(game.selectNumberPanel, true);
    game.ballTimerStart = false;
    show(game.ballsScrollView, false);
    show(game.bottomButtons, false);
    engine::SettingsStore::instance().setInt("extraballPowerup", 1);
    setStartTimer(false);
    MakeUnavailable();
}

void ButtonFill::OnStarButtonDown() {
    if (!AcceptPress())
        return;
    GameController& game = *GameController::inst;
    game.CheckForBoard();
    game.starCount = 1;
    game.startNumber = false;
    show(game.selectThreeNumberPanel, true);
    game.ballTimerStart = false;
    show(game.ballsScrollView, false);
    show(game.bottomButtons, false);
    MakeUnavailable();
    engine::SettingsStore::instance().setInt("freedaubPowerup", 1);
    setStartTimer(false);
}

void ButtonFill::OnTimerButtonDown() {
    if (!AcceptPress())
        return;
    engine::SettingsStore::instance().setInt("balltimerPowerup", 1);
    GameController::inst->shortTimer = true;
    MakeUnavailable();
    // Each press has its own call: an earlier one still ends the short interval at its own time.
    invoke("StopShortTimer", ballTimerSeconds, [this] { StopShortTimer(); });
}

void ButtonFill::StopShortTimer() {
    if (GameController* game = GameController::inst.get())
        game->shortTimer = false;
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
