#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The local wall clock. Automation can pin the date (`setDateOverride`): `now`, `today` and
// `format` then report that date with the real time of day, so every reader agrees on the day.
// Main thread only.
class Clock {
public:
    static std::chrono::system_clock::time_point now();
    // The local date as "yyyy-MM-dd".
    static std::string today();
    // The local time in `pattern`, where yyyy, MM, dd, HH, mm and ss stand for the four-digit year,
    // the month, the day, the 24-hour hour, the minutes and the seconds, each zero-padded; every
    // other character is copied.
    static std::string format(std::string_view pattern);

    // Pins the date to `date` ("YYYY-MM-DD", a real calendar day), or clears the pin when given
    // none.
    // False, with nothing changed, when the date is malformed.
    static bool setDateOverride(std::optional<std::string> date);
};

} // namespace engine
