#pragma once

#include "platform/store/Sqlite.h"

#include <stdexcept>
#include <string>

namespace engine {

// Why an SQLite file of ours could not be used. Only a file that SQLite finds damaged (not a
// database, corrupt, failing its check) or that holds another program's tables is damaged: it may
// be moved aside and replaced. Anything else (a read-only file or folder, a disk error, a lock
// held by another process) leaves the file alone.
enum class SqliteProblem { Damaged, Unavailable };

// Damaged for SQLite's "not a database" and "corrupt" codes (with their extended codes).
SqliteProblem sqliteProblemOf(int code);

struct SqliteOpenFailure : std::runtime_error {
    SqliteOpenFailure(SqliteProblem kind, const std::string& reason)
        : std::runtime_error(reason), problem(kind) {}
    SqliteProblem problem;
};

// The one way the platform's SQLite files are opened: `name` (a path, or a URI with
// SQLITE_OPEN_URI) with `flags`, waiting up to a second for another process's lock, refused as
// unavailable when it was asked for writing but is read-only, and checked with `checkPragma`
// ("PRAGMA integrity_check" or the quicker "PRAGMA quick_check") before anything is written, so a
// damaged file is moved aside untouched. Throws SqliteOpenFailure with the reason.
SqliteConnection openVerifiedSqlite(const std::string& name, int flags, const char* checkPragma);

} // namespace engine
