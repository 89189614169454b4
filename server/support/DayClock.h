#pragma once

#include <cstdint>
#include <string>

namespace server {

// The server's days: a day starts at midnight in one time zone (`--day-zone`, UTC by default).
class DayClock {
public:
    // Refuses (std::invalid_argument) a zone that the system's time zone data does not hold.
    explicit DayClock(const std::string& zone);

    static std::int64_t NowMs();
    // The date ("yyyy-MM-dd") in the day zone at `ms`.
    std::string dateAt(std::int64_t ms) const;
    // The first millisecond of the day after the one holding `ms`.
    std::int64_t nextMidnightMs(std::int64_t ms) const;
    const std::string& zone() const { return zone_; }

private:
    std::string zone_;
};

} // namespace server
