#pragma once

#include "server/engines/redis/RedisReply.h"

#include <chrono>
#include <hiredis/hiredis.h>
#include <memory>
#include <string>
#include <vector>

namespace server {

struct RedisAddress {
    std::string host;
    int port = 6379;

    std::string text() const { return host + ":" + std::to_string(port); }
    bool operator==(const RedisAddress&) const = default;
};

// One connection to one Redis node, with time-outs on connecting and on every command. Not shared
// between threads: a pool hands it to one at a time.
class RedisConnection {
public:
    // Connects (and logs in with `password` when one is given), or throws RedisError with
    // connectionLost set.
    RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout,
                    const std::string& password);

    // Sends one command (its words as they are, binary-safe) and returns the answer; an error
    // answer (MOVED, WRONGTYPE, ...) is returned, not thrown. Throws RedisError when the
    // connection failed, after which it is broken.
    RedisReply command(const std::vector<std::string>& words);

    bool broken() const { return context_->err != 0; }

private:
    std::unique_ptr<redisContext, decltype(&redisFree)> context_;
};

} // namespace server
