#pragma once

// Play is stopped and resumed through four switches, never through the time scale:
// `GameController::startNumber` (ball calling and the blackout watch), `GameController::ballTimerStart`
// (the latest ball's clock), `Timer::startTimer` (the game clock) and
// `GameController::canPowerupClick` (powerup presses). `PlaySwitches::Set` is the one place that
// writes them; the fields stay for everything that reads them.
enum class PlaySwitch : unsigned {
    BallCalling = 1,
    BallClock = 2,
    GameClock = 4,
    PowerupPresses = 8,
};

constexpr PlaySwitch operator|(PlaySwitch a, PlaySwitch b) {
    return static_cast<PlaySwitch>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr bool Includes(PlaySwitch set, PlaySwitch one) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0;
}

class PlaySwitches {
public:
    // What stopping and resuming play means almost everywhere: ball calling and the game clock.
    static constexpr PlaySwitch Play = PlaySwitch::BallCalling | PlaySwitch::GameClock;
    // What a number-pick panel stops and resumes: play and the latest ball's clock.
    static constexpr PlaySwitch PlayAndBallClock = Play | PlaySwitch::BallClock;

    // Sets the switches in `which` on the live game controller and clock (those present) to `running`.
    static void Set(PlaySwitch which, bool running);
};
