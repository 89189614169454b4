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

LatestBallDaub DaubOfLatest(double calledAt, double interval, bool firstBall, double at) {
    LatestBallDaub daub;
    const double opensAt = Rounded(calledAt + EntranceSeconds);
    const bool entering = Rounded(at) < opensAt;
    daub.clockLeft = entering ? interval : std::max(0.0, Rounded(interval - (Rounded(at) - opensAt)));
    if (entering) {
        daub.points = firstBall ? 0 : ScoreRules::MinDaubValue;
    } else {
        const double fraction = std::clamp(daub.clockLeft / MainInterval, 0.0, 1.0);
        const double value =
            ScoreRules::MinDaubValue + fraction * (ScoreRules::MaxDaubValue - ScoreRules::MinDaubValue);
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

} // namespace BallSchedule
