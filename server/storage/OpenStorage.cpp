#include "server/storage/OpenStorage.h"

#include "server/storage/PostgresStorage.h"
#include "server/storage/SqliteStorage.h"

#include <stdexcept>

namespace server {

std::unique_ptr<Storage> OpenStorage(const std::string& databaseUrl, const std::filesystem::path& dataDir,
                                     int connections, std::shared_ptr<RedisClient> ranks) {
    if (databaseUrl.starts_with("postgresql://") || databaseUrl.starts_with("postgres://")) {
        PgPoolSettings settings;
        settings.connection.url = databaseUrl;
        settings.maxConnections = static_cast<std::size_t>(connections);
        return std::make_unique<PostgresStorage>(settings, std::move(ranks));
    }
    if (!databaseUrl.empty())
        throw std::invalid_argument("--database: postgresql://user:password@host:port/name, or none for the "
                                    "embedded SQLite file");
    if (ranks)
        throw std::invalid_argument("--ranks goes with --database postgresql://...: the embedded SQLite file "
                                    "keeps its own ranks");
    std::filesystem::create_directories(dataDir);
    return std::make_unique<SqliteStorage>(dataDir / "server.sqlite3", connections);
}

} // namespace server
