#include "server/engines/postgres/PgConnection.h"

#include "server/engines/postgres/PgError.h"

namespace server {

namespace {

// The SQLSTATE classes that mean the session is over rather than the statement wrong: connection
// exceptions (08), and the server shutting down or starting up (57P01-57P03).
bool endsSession(std::string_view sqlState) {
    return sqlState.starts_with("08") || sqlState == "57P01" || sqlState == "57P02" || sqlState == "57P03";
}

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace

PgConnection::PgConnection(const PgSettings& settings) : connection_(nullptr, &PQfinish) {
    auto connectTimeout = std::to_string(settings.connectTimeout.count());
    auto statementTimeout = std::to_string(settings.statementTimeout.count());
    auto options = "-c statement_timeout=" + statementTimeout + " -c client_min_messages=warning";
    const char* keywords[] = {
        "dbname",          "connect_timeout",     "options",          "application_name", "keepalives",
        "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout", nullptr};
    const char* values[] = {settings.url.c_str(),
                            connectTimeout.c_str(),
                            options.c_str(),
                            "bingo-server",
                            "1",
                            "5",
                            "2",
                            "2",
                            statementTimeout.c_str(),
                            nullptr};
    connection_.reset(PQconnectdbParams(keywords, values, /*expand_dbname=*/1));
    if (!connection_)
        throw PgError("PostgreSQL: out of memory while connecting", "", true);
    if (PQstatus(connection_.get()) != CONNECTION_OK)
        throw PgError("PostgreSQL: " + trimmed(PQerrorMessage(connection_.get())), "", true);
}

PgResult PgConnection::exec(std::string_view sql, const PgParams& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params)
        values.push_back(param ? param->c_str() : nullptr);
    const std::string& name = prepared(sql);
    return checked(PQexecPrepared(connection_.get(), name.c_str(), static_cast<int>(values.size()),
                                  values.data(), nullptr, nullptr, 0));
}

const std::string& PgConnection::prepared(std::string_view sql) {
    std::string text(sql);
    if (auto found = statements_.find(text); found != statements_.end())
        return found->second;
    std::string name = "s" + std::to_string(statements_.size());
    checked(PQprepare(connection_.get(), name.c_str(), text.c_str(), 0, nullptr));
    return statements_.emplace(std::move(text), std::move(name)).first->second;
}

void PgConnection::execScript(const std::string& sql) {
    checked(PQexec(connection_.get(), sql.c_str()));
}

PgResult PgConnection::checked(PGresult* raw) {
    PgResult result(raw);
    auto status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    std::string sqlState = state ? state : "";
    bool lost = broken() || endsSession(sqlState);
    std::string message = raw ? PQresultErrorMessage(raw) : "";
    if (message.empty())
        message = PQerrorMessage(connection_.get());
    throw PgError("PostgreSQL: " + trimmed(std::move(message)), sqlState, lost);
}

} // namespace server
