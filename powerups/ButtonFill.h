#pragma once

#include "platform/engine/Component.h"
#include "rules/PowerupType.h"

// The handlers of a powerup button. Each button's press is bound, when the screen is authored, to
// the handler of its powerup; a press is accepted only while `GameController::canPowerupClick`
// is set (not while a ball enters) and makes the button unavailable again.
class ButtonFill : public engine::Component {
public:
    PowerupType myPowerType = PowerupType::extraBall; // authored

    // Extra ball: pauses play and opens the pick panel with four undaubed numbers of the card in
    // view, unless that card has 4 or fewer cells left to daub.
    void OnBButtonDown();
    // Free daub: pauses play for up to 10 s, during which the next daub on the card is free.
    void OnStarButtonDown();
    // Ball timer: for the next 5 s of play (a pause holds it), each ball called gets the short interval.
    void OnTimerButtonDown();
    // The end of the ball timer.
    void StopShortTimer();

    nlohmann::json inspect() const override;

private:
    // Closes the pick panel without a pick; no control uses it.
    void ClosePanel();
    // The common start of the handlers: false to ignore the press, else true after the pulse.
    static bool AcceptPress();
    void MakeUnavailable();
    // Ends the ball timer once play has run its seconds since the press, the pause page's
    // seconds not counted: `waited` is the time since the press, `pausedAtPress` the game's
    // paused seconds then.
    void HoldShortTimer(double waited, double pausedAtPress);
};
