/*
 * Spends one token per admitted request from a key's bucket, refilled on use by the time elapsed
 * rather than by a timer.
 */
#include "server/support/RateLimiter.h"

#include <algorithm>

namespace server {

bool RateLimiter::allow(std::string_view key) {
    return allowHere(key);
}

bool RateLimiter::allowHere(std::string_view key) {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex_);
    if (now - lastSweep_ > std::chrono::minutes(1))
        forgetIdle(now);
    auto [found, added] = buckets_.try_emplace(std::string(key), Bucket{burst_, now});
    Bucket& bucket = found->second;
    if (!added) {
        const double elapsed = std::chrono::duration<double>(now - bucket.updated).count();
        // With 2 tokens a second and a burst of 5, 0.4 left and 0.5 s gone give 1.4: the request
        // passes and leaves 0.4. The cap keeps idle time from saving up more than the burst.
        bucket.tokens = std::min(burst_, bucket.tokens + elapsed * perSecond_);
        bucket.updated = now;
    }
    if (bucket.tokens < 1)
        return false;
    bucket.tokens -= 1;
    return true;
}

void RateLimiter::forgetIdle(Clock::time_point now) {
    lastSweep_ = now;
    std::erase_if(buckets_,
                  [&](const auto& entry) { return now - entry.second.updated > std::chrono::minutes(1); });
}

} // namespace server
