#pragma once

#include "platform/store/Sqlite.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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
// damaged file is moved aside untouched. A path (not a URI) whose file or journal files are not
// regular files of their own (a named pipe, a folder, a symbolic link out of the folder) is
// refused as unavailable before SQLite opens it. Throws SqliteOpenFailure with the reason.
SqliteConnection openVerifiedSqlite(const std::string& name, int flags, const char* checkPragma);

// A URI naming `file` as immutable: SQLite then reads the main file without locks, log or index
// (for SQLITE_OPEN_READONLY | SQLITE_OPEN_URI).
std::string sqliteImmutableUri(const std::filesystem::path& file);

// The names of the tables of the open database, SQLite's own excepted.
std::vector<std::string> sqliteTableNames(sqlite3* connection);

// True when the database holds no table, or only tables named in `ours` and every one of them
// empty: a file this program began to create and never filled (a first launch killed while it
// made the schema), to be treated as new.
bool sqliteHoldsNothingOf(sqlite3* connection, const std::vector<std::string>& ours);

// Runs `sql` (the statements that make a schema, after dropping any half-made `ours` tables) as
// one transaction, so that a kill or a power cut leaves the whole schema or none of it, then
// checkpoints a write-ahead log into the main file (synchronised). Throws SqliteOpenFailure.
void createSqliteSchema(sqlite3* connection, const std::vector<std::string>& ours, const char* sql);

} // namespace engine
