#pragma once

// Every figure of the score, in one place: what a daub, a claim and a blackout are worth.
namespace ScoreRules {

// A daub of the latest ball runs from MaxDaubValue, when its clock opens, down to MinDaubValue
// at the end of the normal interval.
inline constexpr int MaxDaubValue = 200;
inline constexpr int MinDaubValue = 100;
// A daub of a ball called before the latest.
inline constexpr int EarlierBallPoints = 30;
// A daub of a number picked with the extra ball, and the free daub.
inline constexpr int PowerupDaubPoints = 60;
// Taken off a score above it by a wrong daub and by a claim that scores nothing.
inline constexpr int WrongDaubPenalty = 50;
inline constexpr int WrongClaimPenalty = 100;
// Each newly complete pattern a claim finds.
inline constexpr int PatternPoints = 500;
// Every cell of every card daubed.
inline constexpr int BlackoutBonus = 2000;

// Powerup meter points of a timely daub: 2 s or more left on the ball's clock, 1 s or more, less.
inline constexpr float ExcellentMeterPoints = 75;
inline constexpr float GreatMeterPoints = 50;
inline constexpr float NiceMeterPoints = 25;
// A full meter.
inline constexpr float MeterFull = 100;

} // namespace ScoreRules
