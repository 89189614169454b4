#include "server/engines/postgres/PgPool.h"

namespace server {

PgPool::PgPool(PgPoolSettings settings)
    : settings_(std::move(settings)), connections_(settings_.maxConnections, settings_.acquireWait, [this] {
          return std::make_unique<PgConnection>(settings_.connection);
      }) {}

PgResult PgPool::exec(std::string_view sql, const PgParams& params) {
    return retrying([&](PgConnection& connection) { return connection.exec(sql, params); });
}

void PgPool::rollBack(PgConnection& connection) {
    try {
        connection.exec("ROLLBACK");
    } catch (const PgError&) {
        // The connection is gone: nothing of the transaction stays, and the pool drops it.
    }
}

} // namespace server
