#pragma once

#include "rules/Gametype.h"

#include <cstdint>
#include <vector>

// A game as its seed and mode deal it: the ball order and the cards.
struct DealtGame {
    std::vector<int> ballOrder;
    // 25 numbers a card, row-major; column c holds letter c's numbers. The centre (index 12) is
    // the free space: it is dealt a number like any cell but is never waiting for a daub.
    std::vector<std::vector<int>> cards;

    bool operator==(const DealtGame&) const = default;
};

inline constexpr int CardCells = 25;
inline constexpr int FreeCell = 12;

// 75 in the hard modes, 50 in the easy ones.
int TopBall(Gametype mode);
// 2 in the dual modes, 1 otherwise.
int CardCount(Gametype mode);

// Deals a game on `DealRandom(seed)`: first the ball order (1 to the top ball, shuffled), then
// each card in turn, its cells row-major, each given a number drawn uniformly from those of its
// letter not yet on that card. The same seed and mode deal the same game on every machine.
DealtGame Deal(Gametype mode, std::uint64_t seed);
