#pragma once

#include "server/engines/redis/RedisClient.h"
#include "server/support/RateLimiter.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace server {

// The same token buckets as RateLimiter, kept in Redis so that they hold across every server
// instance: a client spreading its requests over the instances behind a balancer gets no more
// than it would from one. Each bucket is one Redis hash updated by a script on Redis's own clock,
// so instances' clocks need not agree. While Redis cannot answer, each instance falls back on
// its own buckets (the limit then holds per instance) and tries Redis again a second later.
class SharedRateLimiter : public RateLimiter {
public:
    SharedRateLimiter(std::shared_ptr<RedisClient> redis, std::string name, double perSecond, double burst);

    bool allow(std::string_view key) override;
    bool shared() const override { return true; }

private:
    std::shared_ptr<RedisClient> redis_;
    std::string prefix_;
    std::string perSecondText_;
    std::string burstText_;
    std::string lifetimeMsText_;
    std::atomic<std::int64_t> retryRedisAtMs_{0};
};

} // namespace server
