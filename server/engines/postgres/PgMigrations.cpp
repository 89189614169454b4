#include "server/engines/postgres/PgMigrations.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace server {

namespace {

// The advisory lock's key: any number no other program on the database uses ("bingo" in ASCII).
constexpr const char* migrationLockKey = "421617823599";

} // namespace

std::vector<int> applyMigrations(PgPool& pool, const std::vector<PgMigration>& migrations) {
    auto ordered = migrations;
    std::sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.version < b.version; });
    return pool.transact([&](PgConnection& connection) {
        connection.exec("SELECT pg_advisory_xact_lock($1::bigint)", {migrationLockKey});
        connection.exec("CREATE TABLE IF NOT EXISTS schema_migrations ("
                        " version integer PRIMARY KEY,"
                        " name text NOT NULL,"
                        " applied_at timestamptz NOT NULL DEFAULT now())");
        auto rows = connection.exec("SELECT version FROM schema_migrations");
        std::set<int> applied;
        for (int row = 0; row < rows.rows(); ++row)
            applied.insert(static_cast<int>(rows.integer(row, 0)));
        if (!applied.empty() && (ordered.empty() || *applied.rbegin() > ordered.back().version))
            throw std::runtime_error("the database's schema is version " + std::to_string(*applied.rbegin()) +
                                     ", newer than this server knows");
        std::vector<int> done;
        for (const auto& migration : ordered) {
            if (applied.contains(migration.version))
                continue;
            connection.execScript(migration.sql);
            connection.exec("INSERT INTO schema_migrations (version, name) VALUES ($1, $2)",
                            {std::to_string(migration.version), migration.name});
            done.push_back(migration.version);
        }
        return done;
    });
}

} // namespace server
