#pragma once

#include "core/GameSnapshot.h"

#include <nlohmann/json_fwd.hpp>
#include <string>

// Whether a saved game is one that play can have reached, before it is offered: a file edited by
// hand, a bit flipped on the disk or a save from a faulty build must not resume as a game no deal
// can produce (a number on a card many times, a score of millions, a ball clock that never runs
// out). Each check returns the reason a save is refused, empty when it passes.
class SavedGameCheck {
public:
    // The stored JSON's shape where reading it would quietly repair it: every card has exactly 25
    // numbers and marks (a longer list would be cut to 25).
    static std::string problemWithJson(const nlohmann::json& state);

    // The snapshot against its seed's deal and the ranges play keeps to: the ball order and the
    // cards are the ones the seed deals (each card 25 different numbers, column c from letter c's
    // range); a scored pattern is daubed whole; the score, its parts and the clocks are within
    // what the game can reach.
    static std::string problemWith(const GameSnapshot& snapshot);
};
