#pragma once

#include "rules/ScoreRules.h"

#include <optional>

// When balls are called and what a daub of the latest ball is worth, as functions of the play
// clock (seconds of play since the first ball; it stands still while play is stopped).
//
// A ball called at play time c enters for `EntranceSeconds` (until just after c + 0.65); its clock then opens
// and runs for its interval (`MainInterval`, or `ShortInterval` when the ball timer was on at the call), and
// the next ball is due when it runs out: at c + EntranceSeconds + interval. Times are kept to the
// microsecond, so that the same play gives the same figures whatever the frame step.
namespace BallSchedule {

inline constexpr double EntranceSeconds = 0.65;
inline constexpr double MainInterval = 3;
inline constexpr double ShortInterval = 1.5;

// `seconds` to the nearest microsecond.
double Rounded(double seconds);

double IntervalFor(bool ballTimerOn);
// The play time the ball after one called at `calledAt` is due.
double NextCallAt(double calledAt, double interval);

// A daub of the latest ball at play time `at`.
struct LatestBallDaub {
    // Seconds left on the ball's clock: its whole interval while the ball enters, never below 0.
    double clockLeft = 0;
    // Points: the value falls from the top to the bottom of the daub values over the normal
    // interval, truncated. While the ball enters the value of the last counted moment stands:
    // the bottom value, or 0 before the first ball's clock has ever run.
    int points = 0;
    // 2 excellent (2 s or more left), 1 great (1 s or more), 0 nice (less).
    int band = 0;
    // Powerup meter points: 75, 50 or 25.
    float meterPoints = 0;
};
// How a daub's value falls: from `top` when the clock opens to `bottom` once `mainInterval` has
// run. The game's screen may author other figures; the rules' own are these.
struct ValueRamp {
    double mainInterval = MainInterval;
    double top = ScoreRules::MaxDaubValue;
    double bottom = ScoreRules::MinDaubValue;
};

// Its clock has run `clockRun` seconds of `interval`; none while the ball enters.
LatestBallDaub DaubAtClock(std::optional<double> clockRun, double interval, bool firstBall,
                           const ValueRamp& ramp = {});
// Called at play time `calledAt`, daubed at play time `at`.
LatestBallDaub DaubOfLatest(double calledAt, double interval, bool firstBall, double at);

} // namespace BallSchedule
