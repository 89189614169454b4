/*
 * Opens SQLite files with a check of their content, lists their tables and creates their schema.
 * Exceptions thrown here carry a SqliteProblem, which tells the caller whether the file may be
 * replaced. The connection from openVerifiedSqlite belongs to the caller; the other functions
 * borrow it as a raw pointer and never close it. createSqliteSchema drops the tables in `ours`
 * along with any rows in them, so a file that may hold data needs sqliteHoldsNothingOf asked
 * first.
 */
#include "platform/store/SqliteFile.h"

#include "platform/files/RegularFile.h"

#include <algorithm>
#include <fmt/format.h>

namespace engine {

namespace {

// A writer that waits this long for another process's lock before giving up.
constexpr int kBusyTimeoutMs = 1000;

} // namespace

SqliteProblem sqliteProblemOf(int code) {
    // Extended codes keep the primary code in their low byte: 779 (SQLITE_CORRUPT_INDEX) & 0xff is
    // 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return SqliteProblem::Damaged;
    default:
        return SqliteProblem::Unavailable;
    }
}

SqliteConnection openVerifiedSqlite(const std::string& name, int flags, const char* checkPragma) {
    if (!(flags & SQLITE_OPEN_URI) && name != ":memory:") {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const std::string file = name + suffix;
            if (const std::string reason = notOwnRegularFile(file); !reason.empty())
                throw SqliteOpenFailure(SqliteProblem::Unavailable, fmt::format("'{}': {}", file, reason));
        }
    }
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &opened, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails, so it is owned before the code
    // is checked and closed if `fail` throws. It is null only when no memory was left for it,
    // hence the sqlite3_errstr fallback.
    SqliteConnection connection(opened);
    const auto fail = [&](int failed, std::string_view doing) {
        const char* message = connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(failed);
        throw SqliteOpenFailure(sqliteProblemOf(failed), fmt::format("{}: {}", doing, message));
    };
    if (code != SQLITE_OK)
        fail(code, "opening");
    sqlite3_busy_timeout(connection.get(), kBusyTimeoutMs);
    // SQLite opens a write-protected file read-only, and still reports success, when asked for
    // read and write.
    if ((flags & SQLITE_OPEN_READWRITE) && sqlite3_db_readonly(connection.get(), "main") == 1)
        throw SqliteOpenFailure(SqliteProblem::Unavailable, "the file is read-only");
    sqlite3_stmt* prepared = nullptr;
    if (const int failed = sqlite3_prepare_v2(connection.get(), checkPragma, -1, &prepared, nullptr);
        failed != SQLITE_OK)
        fail(failed, "checking integrity");
    const SqliteStatement check(prepared);
    const int stepped = sqlite3_step(check.get());
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        fail(stepped, "checking integrity");
    const std::string verdict = stepped == SQLITE_ROW ? columnText(check.get(), 0) : std::string();
    // A sound database gives the single row "ok". Otherwise the first row describes a problem, and
    // no row at all leaves the verdict empty, which also counts as damaged.
    if (verdict != "ok")
        throw SqliteOpenFailure(SqliteProblem::Damaged, "integrity check failed: " + verdict);
    return connection;
}

std::string sqliteImmutableUri(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (const char character : file.string()) {
        // In a URI '?' would start the parameters, '#' the fragment and '%' an escape, so "a?b"
        // becomes "a%3fb".
        if (character == '%' || character == '?' || character == '#')
            uri += fmt::format("%{:02x}", static_cast<unsigned char>(character));
        else
            uri += character;
    }
    return uri + "?immutable=1";
}

std::vector<std::string> sqliteTableNames(sqlite3* connection) {
    sqlite3_stmt* prepared = nullptr;
    const int code = sqlite3_prepare_v2(
        connection, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1,
        &prepared, nullptr);
    const SqliteStatement statement(prepared);
    if (code != SQLITE_OK)
        throw SqliteOpenFailure(sqliteProblemOf(code), sqlite3_errmsg(connection));
    std::vector<std::string> names;
    int stepped = SQLITE_OK;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW)
        names.push_back(columnText(statement.get(), 0));
    // The loop also ends on an error, which must not pass for a complete list.
    if (stepped != SQLITE_DONE)
        throw SqliteOpenFailure(sqliteProblemOf(stepped), sqlite3_errmsg(connection));
    return names;
}

bool sqliteHoldsNothingOf(sqlite3* connection, const std::vector<std::string>& ours) {
    for (const std::string& name : sqliteTableNames(connection)) {
        if (std::find(ours.begin(), ours.end(), name) == ours.end())
            return false;
        sqlite3_stmt* prepared = nullptr;
        const std::string sql = fmt::format("SELECT 1 FROM \"{}\" LIMIT 1", name);
        const int code = sqlite3_prepare_v2(connection, sql.c_str(), -1, &prepared, nullptr);
        const SqliteStatement statement(prepared);
        // SQLITE_DONE on the first step means no rows. A row or an error both answer false, so a
        // table that cannot be read is never taken for an empty one.
        if (code != SQLITE_OK || sqlite3_step(statement.get()) != SQLITE_DONE)
            return false;
    }
    return true;
}

void createSqliteSchema(sqlite3* connection, const std::vector<std::string>& ours, const char* sql) {
    std::string script = "BEGIN IMMEDIATE;";
    for (const std::string& name : ours)
        script += fmt::format("DROP TABLE IF EXISTS \"{}\";", name);
    script += sql;
    // The leading semicolon ends the last statement of `sql` if it has none; a doubled one is an
    // empty statement.
    script += ";COMMIT;";
    char* message = nullptr;
    if (const int code = sqlite3_exec(connection, script.c_str(), nullptr, nullptr, &message);
        code != SQLITE_OK) {
        const std::string reason = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        // sqlite3_exec stops at the first error and can leave the transaction open. The result is
        // ignored, since there is nothing to roll back when BEGIN itself failed.
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        throw SqliteOpenFailure(sqliteProblemOf(code), "creating the tables: " + reason);
    }
    // Until a checkpoint writes the schema into the main file and synchronises it, a power cut
    // can leave that file empty, and SQLite deletes the log of a database whose main file is
    // empty: everything committed since would go with it.
    if (const int code =
            sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
        code != SQLITE_OK)
        throw SqliteOpenFailure(sqliteProblemOf(code), std::string("writing the tables into the file: ") +
                                                           sqlite3_errmsg(connection));
}

} // namespace engine
