#include "server/support/DayClock.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <stdexcept>

namespace server {

DayClock::DayClock(const std::string& zone) : zone_(zone) {
    // GCC 12's library has no time zone database of its own: the C library's, through TZ, set
    // once here before any thread starts and then only read (localtime_r is thread-safe).
    const bool known = zone == "UTC" || (zone.find("..") == std::string::npos && !zone.starts_with('/') &&
                                         std::filesystem::is_regular_file("/usr/share/zoneinfo/" + zone));
    if (!known)
        throw std::invalid_argument(fmt::format("unknown time zone '{}'", zone));
    setenv("TZ", zone.c_str(), 1);
    tzset();
}

std::int64_t DayClock::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string DayClock::dateAt(std::int64_t ms) const {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::int64_t DayClock::nextMidnightMs(std::int64_t ms) const {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_mday += 1;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local)) * 1000;
}

} // namespace server
