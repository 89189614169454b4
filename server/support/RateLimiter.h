#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// A token bucket per key (an address, a player): `perSecond` requests a second on average, up to
// `burst` at once. Keys not seen for a minute are forgotten. Safe from any thread. The buckets
// live in this process; SharedRateLimiter keeps them where every instance sees them.
class RateLimiter {
public:
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}
    virtual ~RateLimiter() = default;
    RateLimiter(const RateLimiter&) = delete;
    RateLimiter& operator=(const RateLimiter&) = delete;

    // Takes one request from `key`'s bucket: false when it is empty. May wait on the network (a
    // shared limiter): call it from the storage threads.
    virtual bool allow(std::string_view key);
    // The same with this process's own buckets only: never waits, for the I/O threads.
    bool allowHere(std::string_view key);
    // Whether `allow` counts in buckets that other instances share (then only it may admit a call).
    virtual bool shared() const { return false; }

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    void forgetIdle(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_ = Clock::now();
};

} // namespace server
