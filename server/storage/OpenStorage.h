#pragma once

#include "server/engines/redis/RedisClient.h"
#include "server/storage/Storage.h"

#include <filesystem>
#include <memory>
#include <string>

namespace server {

// The storage a `--database` URL names: empty for the embedded default, a SQLite file
// `server.sqlite3` in `dataDir`; postgresql://... for PostgreSQL, with the ranks in `ranks` when
// given. Throws std::invalid_argument for a URL it cannot serve and StorageError when the
// database cannot be opened. `connections` is how many calls run at once.
std::unique_ptr<Storage> OpenStorage(const std::string& databaseUrl, const std::filesystem::path& dataDir,
                                     int connections, std::shared_ptr<RedisClient> ranks = nullptr);

} // namespace server
