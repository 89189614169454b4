/*
 * Derives each reading from now, which takes the system clock and, while a date is pinned, swaps
 * that date into the local time. format splits the result into local fields, and today is format
 * with a fixed pattern. The pin is one process-wide optional, which setDateOverride fills only
 * with a date that parseDate accepted.
 */
#include "platform/system/Clock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <ctime>
#include <fmt/format.h>

namespace engine {

namespace {

std::optional<std::chrono::year_month_day>& dateOverride() {
    static std::optional<std::chrono::year_month_day> date;
    return date;
}

std::optional<int> digits(std::string_view text) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "1a" gives none. A leading minus does parse, as in "-1",
    // so callers check the range themselves.
    if (failure != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::chrono::year_month_day> parseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const std::optional<int> year = digits(text.substr(0, 4));
    const std::optional<int> month = digits(text.substr(5, 2));
    const std::optional<int> day = digits(text.substr(8, 2));
    // Must come before the casts to unsigned below, which would turn a negative month or day into
    // a large number.
    if (!year || !month || !day || *month < 1 || *day < 1) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // ok refuses days the calendar lacks, such as 2023-02-30. It accepts year 0 and negative
    // years, hence the separate check.
    if (!date.ok() || *year < 1) {
        return std::nullopt;
    }
    return date;
}

std::tm localTime(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace

std::chrono::system_clock::time_point Clock::now() {
    const auto real = std::chrono::system_clock::now();
    const std::optional<std::chrono::year_month_day>& date = dateOverride();
    if (!date) {
        return real;
    }
    // Starting from the real local time keeps the hour, minute and second; only the date fields
    // are replaced.
    std::tm local = localTime(real);
    // tm counts years from 1900 and months from 0, so 2024-03-05 is stored as 124, 2 and 5.
    local.tm_year = static_cast<int>(date->year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date->month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date->day()));
    // Let mktime decide daylight saving for the pinned day.
    local.tm_isdst = -1;
    // mktime works in whole seconds, so the fraction is set aside here and added back to the
    // result.
    const auto subsecond = real - std::chrono::floor<std::chrono::seconds>(real);
    return std::chrono::system_clock::from_time_t(std::mktime(&local)) + subsecond;
}

std::string Clock::today() {
    return format("yyyy-MM-dd");
}

std::string Clock::format(std::string_view pattern) {
    // One reading serves all fields, so the parts of the text cannot come from different moments.
    const std::tm local = localTime(now());
    struct Field {
        std::string_view token;
        int value;
        int width;
    };
    const std::array<Field, 6> fields{{{"yyyy", local.tm_year + 1900, 4},
                                       {"MM", local.tm_mon + 1, 2},
                                       {"dd", local.tm_mday, 2},
                                       {"HH", local.tm_hour, 2},
                                       {"mm", local.tm_min, 2},
                                       {"ss", local.tm_sec, 2}}};
    std::string result;
    for (std::size_t at = 0; at < pattern.size();) {
        const std::string_view rest = pattern.substr(at);
        // Matching is case-sensitive, which keeps MM (month) apart from mm (minutes). For "HH:mm"
        // the scan matches HH at 0, copies the colon at 2 and matches mm at 3.
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& candidate) {
            return rest.starts_with(candidate.token);
        });
        if (field == fields.end()) {
            result += pattern[at];
            ++at;
            continue;
        }
        // The inner braces take the width: value 5 with width 2 gives "05".
        result += fmt::format("{:0{}}", field->value, field->width);
        at += field->token.size();
    }
    return result;
}

bool Clock::setDateOverride(std::optional<std::string> date) {
    if (!date) {
        dateOverride().reset();
        return true;
    }
    const std::optional<std::chrono::year_month_day> parsed = parseDate(*date);
    if (!parsed) {
        return false;
    }
    dateOverride() = parsed;
    return true;
}

} // namespace engine
