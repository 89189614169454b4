#pragma once

#include "server/engines/postgres/PgResult.h"

#include <chrono>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

struct PgSettings {
    std::string url; // postgresql://user:password@host:port/database
    std::chrono::seconds connectTimeout{2};
    // A statement running longer is cancelled by PostgreSQL itself; a silent peer is given up on
    // after the same time (TCP user time-out), so no call waits without bound.
    std::chrono::milliseconds statementTimeout{5000};
};

using PgParams = std::vector<std::optional<std::string>>;

// One open connection to PostgreSQL. Statements take their values as parameters ($1, $2, ...),
// never spliced into the SQL text. Each statement is prepared on the connection the first time it
// runs there, so that PostgreSQL parses and plans it once, not at every call. Not shared between
// threads: the pool hands it to one at a time.
class PgConnection {
public:
    // Connects, or throws PgError with connectionLost set.
    explicit PgConnection(const PgSettings& settings);

    // Runs one statement; throws PgError when it fails.
    PgResult exec(std::string_view sql, const PgParams& params = {});

    // Runs statements separated by semicolons, none with parameters: the schema's own SQL text.
    void execScript(const std::string& sql);

    // The connection is gone and must not be used again.
    bool broken() const { return PQstatus(connection_.get()) != CONNECTION_OK; }

private:
    PgResult checked(PGresult* raw);
    // The name the statement is prepared under on this connection, preparing it the first time.
    const std::string& prepared(std::string_view sql);

    std::unique_ptr<PGconn, decltype(&PQfinish)> connection_;
    std::unordered_map<std::string, std::string> statements_; // SQL text to prepared name
};

} // namespace server
