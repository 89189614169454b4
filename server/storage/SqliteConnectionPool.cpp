/*
 * Lends open SQLite connections to threads and serialises their writes. A caller acquires a lease,
 * opens a transaction on it if it writes, takes statements from the connection's cache, and
 * commits. Leaving the scope undoes this in reverse: statements are reset, an uncommitted
 * transaction is rolled back, the write turn is released, and the connection goes back to the idle
 * list. All connections of a pool share its one write mutex.
 */
#include "server/storage/SqliteConnectionPool.h"

#include "server/storage/StorageError.h"

#include <fmt/format.h>

namespace server {

void checkSqlite(sqlite3* connection, int code, int expected, std::string_view what) {
    if (code != expected)
        throw StorageError(fmt::format("{}: {}", what, sqlite3_errmsg(connection)));
}

SqliteConnection::SqliteConnection(const std::filesystem::path& file, std::mutex& writeTurn)
    : writeTurn_(writeTurn) {
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(
        file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the check, so that a handle SQLite gives out along with an error is closed when
    // the throw unwinds.
    connection_.reset(opened);
    if (code != SQLITE_OK)
        throw StorageError(fmt::format("cannot open {}: {}", file.string(),
                                       opened ? sqlite3_errmsg(opened) : sqlite3_errstr(code)));
    sqlite3_busy_timeout(opened, 5000);
    // WAL: readers never wait for the writer. FULL syncs the log at every commit, and the server
    // answers only after the commit: what it answered survives a power cut, not only a kill.
    execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
}

ScopedStatement SqliteConnection::statement(std::string_view sql) {
    auto found = statements_.find(std::string(sql));
    if (found == statements_.end()) {
        sqlite3_stmt* prepared = nullptr;
        checkSqlite(handle(),
                    sqlite3_prepare_v3(handle(), sql.data(), static_cast<int>(sql.size()),
                                       SQLITE_PREPARE_PERSISTENT, &prepared, nullptr),
                    SQLITE_OK, "prepare");
        found = statements_.emplace(std::string(sql), engine::SqliteStatement(prepared)).first;
    }
    // The same text gives the same statement, so one text must not be in use twice at once on a
    // connection.
    sqlite3_stmt* prepared = found->second.get();
    sqlite3_clear_bindings(prepared);
    return ScopedStatement(prepared);
}

void SqliteConnection::execute(const char* sql) {
    char* error = nullptr;
    const int code = sqlite3_exec(handle(), sql, nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        // Copied before the free, which ends the life of SQLite's text.
        const std::string reason = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        throw StorageError(reason);
    }
}

SqliteConnectionPool::SqliteConnectionPool(const std::filesystem::path& file, int connections) {
    for (int i = 0; i < connections; ++i)
        idle_.push_back(std::make_unique<SqliteConnection>(file, writeTurn_));
}

SqliteConnectionPool::Lease SqliteConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    // Waits with no time limit: a thread that holds the last lease and asks for another never
    // wakes.
    freed_.wait(lock, [this] { return !idle_.empty(); });
    std::unique_ptr<SqliteConnection> connection = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(connection));
}

void SqliteConnectionPool::giveBack(std::unique_ptr<SqliteConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(connection));
    }
    freed_.notify_one();
}

SqliteTransaction::SqliteTransaction(SqliteConnection& connection)
    : connection_(connection), turn_(connection.writeTurn()) {
    // The turn is already held here; if BEGIN throws, the member lock still gives it back.
    connection_.execute("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
    if (open_)
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    connection_.execute("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    open_ = false;
}

} // namespace server
