#pragma once

#include "server/engines/BoundedPool.h"
#include "server/engines/postgres/PgConnection.h"
#include "server/engines/postgres/PgError.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <type_traits>

namespace server {

struct PgPoolSettings {
    PgSettings connection;
    std::size_t maxConnections = 8;
    // How long a caller waits for a free connection before giving up (PoolExhausted).
    std::chrono::milliseconds acquireWait{2000};
    // How long a transaction whose connection was lost is tried again, on fresh connections, before
    // its PgError reaches the caller. PostgreSQL restarting within this time goes unnoticed.
    std::chrono::milliseconds retryFor{1500};
};

// The connections of one server to PostgreSQL: bounded, shared by the request threads, reconnected
// after a connection is lost.
class PgPool {
public:
    explicit PgPool(PgPoolSettings settings);

    // Runs `work` between BEGIN and COMMIT on a pooled connection and returns its result. When the
    // connection is lost or PostgreSQL asks for the transaction to be run again, `work` runs again
    // on a fresh connection until `retryFor` has passed, so it must give the same outcome when run
    // twice: a lost COMMIT may have committed. Other errors roll back and reach the caller.
    template <typename Work> auto transact(Work&& work) -> decltype(work(std::declval<PgConnection&>())) {
        return retrying([&](PgConnection& connection) {
            connection.exec("BEGIN");
            try {
                if constexpr (std::is_void_v<decltype(work(connection))>) {
                    work(connection);
                    connection.exec("COMMIT");
                } else {
                    auto result = work(connection);
                    connection.exec("COMMIT");
                    return result;
                }
            } catch (const PgError& error) {
                if (!error.connectionLost())
                    rollBack(connection);
                throw;
            } catch (...) {
                rollBack(connection);
                throw;
            }
        });
    }

    // Runs one statement outside a transaction (its own, implicit), with the same retries.
    PgResult exec(std::string_view sql, const PgParams& params = {});

    const PgPoolSettings& settings() const { return settings_; }

private:
    template <typename Work> auto retrying(Work&& work) -> decltype(work(std::declval<PgConnection&>())) {
        auto giveUpAt = std::chrono::steady_clock::now() + settings_.retryFor;
        auto pause = std::chrono::milliseconds(25);
        for (;;) {
            try {
                auto lease = connections_.acquire();
                try {
                    return work(*lease);
                } catch (const PgError& error) {
                    if (error.connectionLost() || lease->broken())
                        lease.discard();
                    throw;
                } catch (...) {
                    if (lease->broken())
                        lease.discard();
                    throw;
                }
            } catch (const PgError& error) {
                if (!error.retryable() || std::chrono::steady_clock::now() + pause > giveUpAt)
                    throw;
            }
            // Every idle connection went with the server that dropped this one.
            connections_.dropIdle();
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(400));
        }
    }

    static void rollBack(PgConnection& connection);

    PgPoolSettings settings_;
    BoundedPool<PgConnection> connections_;
};

} // namespace server
