#pragma once

#include <stdexcept>
#include <string>

namespace server {

// Redis could not be asked (`connectionLost`: down, unreachable, timed out) or refused the
// command. Either way nothing that must be kept depends on it: the caller falls back on PostgreSQL.
class RedisError : public std::runtime_error {
public:
    RedisError(const std::string& message, bool connectionLost)
        : std::runtime_error(message), connectionLost_(connectionLost) {}

    bool connectionLost() const { return connectionLost_; }

private:
    bool connectionLost_;
};

} // namespace server
