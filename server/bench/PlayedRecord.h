#pragma once

#include "rules/GameRecord.h"

#include <cstdint>

// A daily game played by the rules with no engine: a steady player who daubs every called number
// on the card after a reaction time drawn between `fastest` and `slowest` seconds, and claims
// each bingo half a second after the daub that completes it, until the 120 s clock runs out or
// the card is blacked out. The record is what the game would write (format 2), so it replays
// clean; tests break it one rule at a time, the benchmark submits it.
struct PlayedRecord {
    double fastest = 0.5;
    double slowest = 1.5;
    // Wall-clock seconds from the deal to the first ball (the countdown).
    double countdown = 4.2;
    std::uint64_t reactionSeed = 1;

    GameRecord play(std::uint64_t seed, Gametype mode = Gametype::SingleCardHard) const;
};
