#pragma once

#include <string_view>

// The game mode. The easy modes are 50-ball games, the hard modes 75-ball games; the dual modes
// play two cards. A stored value outside the four enumerators can reach the game through a cast
// and is treated as no mode at all.
enum class Gametype { SingleCardEasy = 0, SingleCardHard = 1, DualCardEasy = 2, DualCardHard = 3 };

// The enumerator's name ("DualCardHard"), or the number in decimal for a value outside the four.
std::string GametypeName(Gametype mode);

// True for the four enumerators.
constexpr bool IsValidGametype(Gametype mode) {
    return mode == Gametype::SingleCardEasy || mode == Gametype::SingleCardHard ||
           mode == Gametype::DualCardEasy || mode == Gametype::DualCardHard;
}
constexpr bool IsHardMode(Gametype mode) {
    return mode == Gametype::SingleCardHard || mode == Gametype::DualCardHard;
}
constexpr bool IsDualMode(Gametype mode) {
    return mode == Gametype::DualCardEasy || mode == Gametype::DualCardHard;
}
