#pragma once

#include "rules/Gametype.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A game's code: its mode and seed, short enough to read out, such as "S-75-4F2K9Q": S for one
// card or D for two, the mode's number of balls, and the seed in six characters of a 32-letter
// alphabet without I, L, O and U (so that none is taken for another). Entering a code deals the
// same game again.
struct GameCode {
    Gametype mode = Gametype::SingleCardEasy;
    std::uint64_t seed = 0;

    // The characters a seed is written in, in value order.
    static constexpr std::string_view Alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    static constexpr std::size_t SeedLength = 6;

    // The code's text; the seed is taken below 2^30.
    std::string text() const;
    // "S-50", "S-75", "D-50" or "D-75".
    static std::string Prefix(Gametype mode);
    // Reads a code, forgiving what a player types: lower case, spaces, missing dashes, O for 0
    // and I or L for 1. None when it is not a whole code.
    static std::optional<GameCode> Parse(std::string_view text);
};
