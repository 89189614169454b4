/*
 * Derives a deal seed from a date's text and counts runs of finished days by stepping back through
 * the calendar. No state is kept. The zero-padded text is both what is hashed and the key looked
 * up in the results, so callers have to write a date the same way everywhere.
 */
#include "records/DailyGame.h"

#include "rules/DealRandom.h"

#include <charconv>
#include <chrono>
#include <fmt/format.h>

std::uint64_t DailyGame::Seed(std::string_view date) {
    // 64-bit FNV-1a over the date's bytes, then a finaliser that spreads neighbouring dates apart.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : date) {
        // Without the cast, a byte above 127 would be sign-extended where `char` is signed, and
        // the seed would differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash % DealRandom::SeedLimit;
}

std::optional<std::string> DailyGame::PreviousDate(std::string_view date) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    auto read = [&](std::size_t at, std::size_t length, auto& value) {
        const char* begin = date.data() + at;
        // "2a" reads as 2 but stops one character early, so the check of `end` refuses it.
        const auto [end, error] = std::from_chars(begin, begin + length, value);
        return error == std::errc{} && end == begin + length;
    };
    if (!read(0, 4, year) || !read(5, 2, month) || !read(8, 2, day))
        return std::nullopt;
    const std::chrono::year_month_day parsed{std::chrono::year{year}, std::chrono::month{month},
                                             std::chrono::day{day}};
    if (!parsed.ok())
        return std::nullopt;
    // Counting in days carries across months and leap years: 2024-03-01 gives 2024-02-29.
    const std::chrono::year_month_day previous{std::chrono::sys_days{parsed} - std::chrono::days{1}};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(previous.year()),
                       static_cast<unsigned>(previous.month()), static_cast<unsigned>(previous.day()));
}

int DailyGame::Streak(const std::map<std::string, int, std::less<>>& results, std::string_view today) {
    std::optional<std::string> date{std::string(today)};
    // With 2024-03-09 and 2024-03-10 finished and 2024-03-11 still to play, counting starts at the
    // 10th and gives 2.
    if (!results.contains(*date))
        date = PreviousDate(*date);
    int streak = 0;
    while (date && results.contains(*date)) {
        ++streak;
        date = PreviousDate(*date);
    }
    return streak;
}
