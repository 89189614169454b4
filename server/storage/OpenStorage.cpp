#include "server/storage/OpenStorage.h"

#include "server/storage/SqliteStorage.h"

#include <stdexcept>

namespace server {

std::unique_ptr<Storage> OpenStorage(const std::string& databaseUrl, const std::filesystem::path& dataDir,
                                     int connections) {
    if (!databaseUrl.empty())
        throw std::invalid_argument("--database: only the embedded SQLite file is served by this build");
    std::filesystem::create_directories(dataDir);
    return std::make_unique<SqliteStorage>(dataDir / "server.sqlite3", connections);
}

} // namespace server
