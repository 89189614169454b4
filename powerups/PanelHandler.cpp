/*
 * Showing the panel starts the free daub's countdown; each tween that ends runs the close test,
 * which hides the panel and resumes play.
 */
#include "powerups/PanelHandler.h"

#include "core/GameController.h"
#include "core/GameListener.h"
#include "core/PlaySwitches.h"

#include <nlohmann/json.hpp>

namespace {

constexpr float openSeconds = 10;

} // namespace

void PanelHandler::onEnable() {
    // A tween left from the last showing may still run the test; it finds 10 seconds left and the
    // press's starCount of 1, and closes nothing.
    OpenCountdown(openSeconds, "10");
}

void PanelHandler::Check() {
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    if (current > 0 && game->starCount > 0)
        return;
    // A free daub used ends with its daub; one left unused ends here.
    const bool unused = game->starCount > 0;
    engine::show(game->selectThreeNumberPanel, false);
    engine::show(game->ballsScrollView, true);
    engine::show(game->bottomButtons, true);
    PlaySwitches::Set(PlaySwitch::BallClock, true);
    game->ContinuePlay();
    // Cleared only after `unused` is read; a repeated close then finds 0 and announces no second
    // end.
    game->starCount = 0;
    if (unused)
        GameListeners::Tell(
            [&](GameListener& listener) { listener.PowerupEnded(PowerupType::freeDaub, game->Now()); });
}

nlohmann::json PanelHandler::inspect() const {
    return {{"current", current},
            {"label", label()},
            {"fillAmount", fillAmount()},
            {"shown", object().activeInHierarchy()}};
}
