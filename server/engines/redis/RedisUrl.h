#pragma once

#include "server/engines/redis/RedisConnection.h"

#include <string>
#include <string_view>
#include <vector>

namespace server {

// Where the ranks live: `redis://[:password@]host:port` (one node) or
// `redis-cluster://[:password@]host:port,host:port,...` (any nodes of a cluster; the rest are
// found from them).
struct RedisUrl {
    bool cluster = false;
    std::vector<RedisAddress> nodes;
    std::string password;

    // Throws std::invalid_argument with a message that says what is wrong.
    static RedisUrl parse(std::string_view url);
};

} // namespace server
