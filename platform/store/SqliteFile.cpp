#include "platform/store/SqliteFile.h"

#include <fmt/format.h>

namespace engine {

namespace {

// A writer that waits this long for another process's lock before giving up.
constexpr int kBusyTimeoutMs = 1000;

} // namespace

SqliteProblem sqliteProblemOf(int code) {
    // The low byte is the primary code: SQLITE_CORRUPT_VTAB, 267, gives 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return SqliteProblem::Damaged;
    default:
        return SqliteProblem::Unavailable;
    }
}

SqliteConnection openVerifiedSqlite(const std::string& name, int flags, const char* checkPragma) {
    sqlite3* opened = nullptr;
    const int code = sqlite3_open_v2(name.c_str(), &opened, flags, nullptr);
    // Owned before the code is looked at, since SQLite usually returns a handle even when opening
    // fails, and that one needs closing too.
    SqliteConnection connection(opened);
    const auto fail = [&](int failed, std::string_view doing) {
        const char* message = connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(failed);
        throw SqliteOpenFailure(sqliteProblemOf(failed), fmt::format("{}: {}", doing, message));
    };
    if (code != SQLITE_OK)
        fail(code, "opening");
    sqlite3_busy_timeout(connection.get(), kBusyTimeoutMs);
    // SQLite may open a write-protected file read-only and still report SQLITE_OK.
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
    // A sound database yields the single row "ok"; no row leaves the verdict empty, which counts
    // as damaged.
    const std::string verdict = stepped == SQLITE_ROW ? columnText(check.get(), 0) : std::string();
    if (verdict != "ok")
        throw SqliteOpenFailure(SqliteProblem::Damaged, "integrity check failed: " + verdict);
    return connection;
}

} // namespace engine
