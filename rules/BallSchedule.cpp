/*
 * Works out when the next ball is due and what a daub of the latest ball earns, from play times
 * alone and with no state kept. DaubOfLatest turns two play times into the time the clock has run,
 * and DaubAtClock turns that into points, band and meter points.
 */
#include "rules/BallSchedule.h"

#include "rules/ScoreRules.h"

#include <algorithm>
#include <cmath>

namespace BallSchedule {

namespace {

// Below the microsecond: a time that reads as a whole band or value is that band or value.
constexpr double tolerance = 1e-7;

} // namespace

double Rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

double IntervalFor(bool ballTimerOn) {
    return ballTimerOn ? ShortInterval : MainInterval;
}

double NextCallAt(double calledAt, double interval) {
    return Rounded(calledAt + EntranceSeconds + interval);
}

LatestBallDaub DaubAtClock(std::optional<double> clockRun, double interval, bool firstBall,
                           const ValueRamp& ramp) {
    LatestBallDaub daub;
    daub.clockLeft = clockRun ? std::max(0.0, Rounded(interval - Rounded(*clockRun))) : interval;
    if (!clockRun) {
        daub.points = firstBall ? 0 : static_cast<int>(ramp.bottom + tolerance);
    } else {
        // Divided by the ramp's interval, not the ball's own: a short clock opens with 1.5 of 3
        // seconds, so its value starts halfway down.
        const double fraction =
            ramp.mainInterval > 0 ? std::clamp(daub.clockLeft / ramp.mainInterval, 0.0, 1.0) : 0.0;
        const double value = ramp.bottom + fraction * (ramp.top - ramp.bottom);
        daub.points = static_cast<int>(value + tolerance);
    }
    if (daub.clockLeft + tolerance >= 2) {
        daub.band = 2;
        daub.meterPoints = ScoreRules::ExcellentMeterPoints;
    } else if (daub.clockLeft + tolerance >= 1) {
        daub.band = 1;
        daub.meterPoints = ScoreRules::GreatMeterPoints;
    } else {
        daub.band = 0;
        daub.meterPoints = ScoreRules::NiceMeterPoints;
    }
    return daub;
}

LatestBallDaub DaubOfLatest(double calledAt, double interval, bool firstBall, double at) {
    // Called at 10, the clock opens at 10.65. A daub at 11.65 has run 1 second, leaving 2 of 3,
    // still band 2.
    const double run = Rounded(at) - Rounded(calledAt + EntranceSeconds);
    return DaubAtClock(run < -tolerance ? std::nullopt : std::optional<double>(std::max(run, 0.0)), interval,
                       firstBall);
}

} // namespace BallSchedule
