#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace server {

// A failed PostgreSQL call. `connectionLost` says the connection is gone (the server restarted,
// the network dropped, a time-out fired): the work may be tried again on a fresh connection.
// Otherwise the statement itself failed, and `sqlState` says why (23505: a unique key taken, ...).
class PgError : public std::runtime_error {
public:
    PgError(const std::string& message, std::string sqlState, bool connectionLost)
        : std::runtime_error(message), sqlState_(std::move(sqlState)), connectionLost_(connectionLost) {}

    const std::string& sqlState() const { return sqlState_; }
    bool connectionLost() const { return connectionLost_; }
    // Worth running the whole transaction again: the connection went, or PostgreSQL chose this
    // transaction to give way to a concurrent one (serialization failure, deadlock).
    bool retryable() const { return connectionLost_ || sqlState_ == "40001" || sqlState_ == "40P01"; }

private:
    std::string sqlState_;
    bool connectionLost_;
};

} // namespace server
