#pragma once

#include "platform/store/Sqlite.h"

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

// A kept prepared statement in use: reset when it goes out of scope, so that no statement left
// on a row holds a read snapshot open.
class ScopedStatement {
public:
    explicit ScopedStatement(sqlite3_stmt* statement) : statement_(statement) {}
    ScopedStatement(const ScopedStatement&) = delete;
    ScopedStatement& operator=(const ScopedStatement&) = delete;
    ~ScopedStatement() { sqlite3_reset(statement_); }
    operator sqlite3_stmt*() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

// One open connection to the server's SQLite file with its prepared statements, which are made
// the first time a text is used and kept for the connection's life. `writeTurn` is shared by the
// connections of one file: a transaction holds it from its start to its end.
class SqliteConnection {
public:
    SqliteConnection(const std::filesystem::path& file, std::mutex& writeTurn);

    // The prepared statement of `sql` with its bindings cleared.
    ScopedStatement statement(std::string_view sql);
    // Runs statements that return no rows; throws StorageError on failure.
    void execute(const char* sql);
    sqlite3* handle() const { return connection_.get(); }
    std::mutex& writeTurn() const { return writeTurn_; }

private:
    engine::SqliteConnection connection_;
    std::mutex& writeTurn_;
    std::unordered_map<std::string, engine::SqliteStatement> statements_;
};

// A fixed set of connections to one file, lent to one thread at a time: SQLite connections are
// not shared between threads here, and WAL lets readers run beside the one writer.
class SqliteConnectionPool {
public:
    SqliteConnectionPool(const std::filesystem::path& file, int connections);

    class Lease {
    public:
        Lease(SqliteConnectionPool& pool, std::unique_ptr<SqliteConnection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(std::move(connection_)); }
        SqliteConnection* operator->() const { return connection_.get(); }
        SqliteConnection& operator*() const { return *connection_; }

    private:
        SqliteConnectionPool& pool_;
        std::unique_ptr<SqliteConnection> connection_;
    };

    // Waits for a free connection.
    Lease acquire();

private:
    void giveBack(std::unique_ptr<SqliteConnection> connection);

    std::mutex mutex_;
    std::condition_variable freed_;
    std::mutex writeTurn_;
    std::vector<std::unique_ptr<SqliteConnection>> idle_;
};

// Throws StorageError naming `what` and the connection's last error unless `code` is `expected`.
void checkSqlite(sqlite3* connection, int code, int expected, std::string_view what);

// A transaction that rolls back unless committed. Writers take their turn in the process first:
// waiting on SQLite's own lock would sleep in growing steps (1, 2, 5, 10 ms...) while the writer
// before syncs its commit. They begin IMMEDIATE so that two writers (of another process, too) never
// both hold a read lock and wait on each other.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteConnection& connection);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();
    void commit();

private:
    SqliteConnection& connection_;
    std::unique_lock<std::mutex> turn_;
    bool open_ = true;
};

} // namespace server
