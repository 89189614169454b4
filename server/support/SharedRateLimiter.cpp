#include "server/support/SharedRateLimiter.h"

#include "server/engines/redis/RedisError.h"

#include <cmath>
#include <spdlog/spdlog.h>

namespace server {

namespace {

// KEYS[1] the bucket; ARGV: tokens a second, the burst, how long an idle bucket is kept (ms).
// Answers 1 when the request may go, 0 when the bucket is empty.
constexpr const char* takeToken = R"lua(
local now = redis.call('TIME')
local nowMs = now[1] * 1000 + math.floor(now[2] / 1000)
local perSecond = tonumber(ARGV[1])
local burst = tonumber(ARGV[2])
local bucket = redis.call('HMGET', KEYS[1], 'tokens', 'updated')
local tokens = tonumber(bucket[1]) or burst
local updated = tonumber(bucket[2]) or nowMs
tokens = math.min(burst, tokens + math.max(0, nowMs - updated) / 1000 * perSecond)
local allowed = 0
if tokens >= 1 then
  tokens = tokens - 1
  allowed = 1
end
redis.call('HSET', KEYS[1], 'tokens', tostring(tokens), 'updated', nowMs)
redis.call('PEXPIRE', KEYS[1], ARGV[3])
return allowed
)lua";

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

SharedRateLimiter::SharedRateLimiter(std::shared_ptr<RedisClient> redis, std::string name, double perSecond,
                                     double burst)
    : RateLimiter(perSecond, burst), redis_(std::move(redis)),
      prefix_("bingo:limit:" + std::move(name) + ":"), perSecondText_(std::to_string(perSecond)),
      burstText_(std::to_string(burst)),
      // An idle bucket is full again after burst / perSecond seconds: it need not be kept longer.
      lifetimeMsText_(std::to_string(static_cast<std::int64_t>(std::ceil(burst / perSecond * 1000)) + 1000)) {
}

bool SharedRateLimiter::allow(std::string_view key) {
    if (steadyMs() >= retryRedisAtMs_) {
        auto bucket = prefix_ + std::string(key);
        try {
            auto answer = redis_->command(
                bucket, {"EVAL", takeToken, "1", bucket, perSecondText_, burstText_, lifetimeMsText_});
            if (!answer.isError())
                return answer.integer == 1;
            spdlog::warn("rate limits: Redis refused the bucket script ({}); limiting per instance",
                         answer.text);
        } catch (const RedisError& error) {
            spdlog::warn("rate limits: Redis failed ({}); limiting per instance for a second", error.what());
        }
        retryRedisAtMs_ = steadyMs() + 1000;
    }
    return allowHere(key);
}

} // namespace server
