#pragma once

#include "rules/Gametype.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The daily game: one game a day, the same for every player. Its seed follows from the local date
// alone ("yyyy-MM-dd") through a fixed hash, so every machine deals the same game on the same
// date; its mode is fixed. The first finished attempt of a date is its score; later ones are
// practice.
struct DailyGame {
    static constexpr Gametype Mode = Gametype::SingleCardHard;

    // The seed of the daily game of `date`, below 2^30.
    static std::uint64_t Seed(std::string_view date);
    // Days in a row, ending today, or yesterday while today's game is still to play, on which a
    // daily game was finished; `results` holds the daily scores by date.
    static int Streak(const std::map<std::string, int, std::less<>>& results, std::string_view today);
    // The date before `date` ("yyyy-MM-dd"); none for a malformed date.
    static std::optional<std::string> PreviousDate(std::string_view date);
};
