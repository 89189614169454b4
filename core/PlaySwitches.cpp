/*
 * Writes one value to each switch in the given set and leaves the others alone; the game clock's
 * is on the timer, the rest on the controller, and an absent owner is skipped.
 */
#include "core/PlaySwitches.h"

#include "core/GameController.h"
#include "core/Timer.h"

void PlaySwitches::Set(PlaySwitch which, bool running) {
    if (GameController* game = GameController::inst.get()) {
        if (Includes(which, PlaySwitch::BallCalling))
            game->startNumber = running;
        if (Includes(which, PlaySwitch::BallClock))
            game->ballTimerStart = running;
        if (Includes(which, PlaySwitch::PowerupPresses))
            game->canPowerupClick = running;
    }
    if (Includes(which, PlaySwitch::GameClock))
        if (Timer* clock = Timer::instance.get())
            clock->startTimer = running;
}
