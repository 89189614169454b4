/*
 * Keeps one game in play in a SQLite file with a single row. Saves and discards are posted to the
 * write queue and run there in turn, while open, load and close first drain that queue, so that
 * the connection is not used from two threads at once. The database is opened on first need, and a
 * damaged file is moved aside and replaced by a new one. Loading hands back a game that is recent
 * enough and passes the saved game checks; one that fails them is discarded.
 */
#include "saving/SavedGameStore.h"

#include "platform/log/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/SqliteFile.h"
#include "platform/store/WriteQueue.h"
#include "platform/system/DataPaths.h"
#include "saving/SavedGameCheck.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using engine::Log;

namespace {

// The CHECK on id allows a single row, so a save can only replace the one before it.
constexpr const char* kCreateTable = R"sql(
    CREATE TABLE saved_game (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        saved_at_ms INTEGER NOT NULL,
        state TEXT NOT NULL
    ))sql";
const std::vector<std::string> kTables{"saved_game"};
// Compared in order with what table_info lists, so a changed column here or in the table above
// must be changed in both.
const std::vector<std::string> kColumns{"id", "saved_at_ms", "state"};

std::int64_t toMillis(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// Runs a statement and returns the first column of its first row. A statement that gives no row
// yields an empty string; any other result is thrown with SQLite's message.
std::string firstText(sqlite3* connection, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr);
    const engine::SqliteStatement statement(prepared);
    if (code == SQLITE_OK)
        code = sqlite3_step(prepared);
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        throw engine::SqliteOpenFailure(engine::sqliteProblemOf(code), sqlite3_errmsg(connection));
    return code == SQLITE_ROW ? engine::columnText(prepared, 0) : std::string();
}

// Opens `file` and makes sure it holds the saved game's table, creating it in a new file. Throws
// SqliteOpenFailure: damaged for a file SQLite finds damaged or that holds another program's
// tables (as after another database's write-ahead log was replayed into it).
engine::SqliteConnection openDatabase(const std::filesystem::path& file) {
    // A failure here is left for the opening of the file to report.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    engine::SqliteConnection connection = engine::openVerifiedSqlite(
        file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, "PRAGMA quick_check");
    sqlite3* db = connection.get();
    // An exact match goes on to the column check. Otherwise a file with nothing in it gets the
    // table, and one with other contents is refused as damaged, which makes connection() move it
    // aside.
    if (engine::sqliteTableNames(db) != kTables) {
        if (!engine::sqliteHoldsNothingOf(db, kTables))
            throw engine::SqliteOpenFailure(engine::SqliteProblem::Damaged,
                                            "it holds another program's tables");
        firstText(db, "PRAGMA journal_mode = WAL");
        engine::createSqliteSchema(db, kTables, kCreateTable);
    }
    // Column 1 of table_info is the column's name. If preparing fails, the list stays empty and
    // the file is refused below.
    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA table_info(saved_game)", -1, &prepared, nullptr);
    const engine::SqliteStatement columns(prepared);
    std::vector<std::string> names;
    while (sqlite3_step(prepared) == SQLITE_ROW)
        names.push_back(engine::columnText(prepared, 1));
    if (names != kColumns)
        throw engine::SqliteOpenFailure(engine::SqliteProblem::Damaged,
                                        fmt::format("its table has the columns {}", fmt::join(names, ", ")));
    // FULL syncs the log at every commit, so a power cut loses at most the save it interrupts;
    // the log is checkpointed every 16 pages and kept under 128 KB.
    firstText(db, "PRAGMA journal_mode = WAL");
    for (const char* pragma : {"PRAGMA synchronous = FULL", "PRAGMA wal_autocheckpoint = 16",
                               "PRAGMA journal_size_limit = 131072"})
        firstText(db, pragma);
    return connection;
}

} // namespace

// Asking for the queue here means that a queue built by this call is complete before the store is,
// and so is destroyed after it; the store's destructor still needs to drain it.
SavedGameStore::SavedGameStore() {
    engine::WriteQueue::instance();
}

// Posted saves hold a pointer to this store, so they must have run before its members go.
SavedGameStore::~SavedGameStore() {
    waitForSaves();
}

SavedGameStore& SavedGameStore::instance() {
    static SavedGameStore store;
    return store;
}

std::filesystem::path SavedGameStore::defaultFile() {
    return engine::DataPaths::dataFolder() / fileName;
}

// Just remembers the path; connection() opens the file when it is first needed. The wait comes
// first because a queued save may still be using the old connection.
void SavedGameStore::open(const std::filesystem::path& file) {
    waitForSaves();
    // The statement goes before its connection, as SQLite will not fully close a connection that
    // still has statements.
    saveStatement_.reset();
    connection_.reset();
    file_ = file;
}

// Returns the open connection, opening it if need be, or null when there is no file to use. It
// takes no lock: it runs in the queue's jobs, or in load() once the queue is drained.
sqlite3* SavedGameStore::connection() {
    if (connection_)
        return connection_.get();
    if (file_.empty())
        return nullptr;
    const std::filesystem::path file = file_;
    try {
        try {
            connection_ = openDatabase(file);
        } catch (const engine::SqliteOpenFailure& failure) {
            // Other failures say nothing against the contents, so the file is left where it is and
            // the outer handler reports them.
            if (failure.problem != engine::SqliteProblem::Damaged)
                throw;
            const std::filesystem::path aside = engine::damagedFileAside(file);
            // If the damaged file cannot be moved, it is not opened over; the failure is passed on
            // as unavailable.
            if (const std::string moveFailure = engine::moveSqliteFileAside(file, aside);
                !moveFailure.empty())
                throw engine::SqliteOpenFailure(
                    engine::SqliteProblem::Unavailable,
                    fmt::format("{}, and it could not be moved aside: {}", failure.what(), moveFailure));
            Log::error(fmt::format("Saved game file '{}' was unusable ({}); moved it aside to '{}'",
                                   file.string(), failure.what(), aside.string()));
            // A second failure goes to the outer handler, so there is one retry and no loop.
            connection_ = openDatabase(file);
        }
    } catch (const engine::SqliteOpenFailure& failure) {
        Log::error(fmt::format("Cannot open the saved game file '{}' ({}); games in play are not saved",
                               file.string(), failure.what()));
        connection_.reset();
        file_.clear(); // said once; nothing is saved in this run
        return nullptr;
    }
    return connection_.get();
}

// False when there is no database or the statement fails; the latter is logged here.
bool SavedGameStore::execute(const char* sql) {
    sqlite3* db = connection();
    if (!db)
        return false;
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::error(fmt::format("Saved game file: {}", message ? message : "unknown error"));
        // SQLite allocates the message, so it is freed with SQLite's own function, which accepts
        // null.
        sqlite3_free(message);
        return false;
    }
    return true;
}

void SavedGameStore::save(const GameSnapshot& snapshot) {
    // The frame thread copies the snapshot; the writer thread makes it JSON and commits it, so that
    // a save costs the frame a copy of a few plain vectors.
    engine::WriteQueue::instance().post(
        [this, snapshot, savedAt = toMillis(std::chrono::system_clock::now())] {
            write(snapshot.toJson().dump(), savedAt);
        });
}

void SavedGameStore::waitForSaves() {
    engine::WriteQueue::instance().drain();
}

// Runs as a queue job. The time measured includes opening the file if this is the first use.
void SavedGameStore::write(const std::string& state, std::int64_t savedAt) {
    const auto started = std::chrono::steady_clock::now();
    sqlite3* db = connection();
    if (!db)
        return;
    int code = SQLITE_OK;
    // Prepared once and kept for later saves, until open() or close() drops it with its
    // connection.
    if (!saveStatement_) {
        sqlite3_stmt* prepared = nullptr;
        code = sqlite3_prepare_v2(
            db, "INSERT OR REPLACE INTO saved_game (id, saved_at_ms, state) VALUES (1, ?, ?)", -1, &prepared,
            nullptr);
        saveStatement_.reset(prepared);
    }
    if (sqlite3_stmt* statement = saveStatement_.get(); code == SQLITE_OK && statement) {
        sqlite3_bind_int64(statement, 1, savedAt);
        engine::bindText(statement, 2, state);
        code = sqlite3_step(statement);
        // Ready for the next save, holding no pointer into `state`.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    // A failed prepare also ends here, as its error code was never replaced by a step's. A failed
    // save is left out of the figures below.
    if (code != SQLITE_DONE) {
        Log::error(fmt::format("Could not save the game in play ({})", sqlite3_errmsg(db)));
        return;
    }
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // The lock covers the figures alone, after the database work is done, so a reader of them does
    // not wait for a commit.
    std::lock_guard lock(figuresMutex_);
    ++saves_;
    lastSaveMs_ = took;
    longestSaveMs_ = std::max(longestSaveMs_, took);
}

// Returns nothing when no game is saved, and also when the saved one is too old, dated too far
// ahead, unreadable or impossible; those four are discarded too. Waiting first lets a save posted
// just before be the one found.
std::optional<GameSnapshot> SavedGameStore::load(std::chrono::system_clock::time_point now) {
    waitForSaves();
    // Looking makes no file: a first launch (or one after the data was deleted) has none.
    std::error_code ignored;
    if (!connection_ && (file_.empty() || !std::filesystem::exists(file_, ignored)))
        return std::nullopt;
    sqlite3* db = connection();
    if (!db)
        return std::nullopt;
    sqlite3_stmt* prepared = nullptr;
    int code = sqlite3_prepare_v2(db, "SELECT saved_at_ms, state FROM saved_game WHERE id = 1", -1, &prepared,
                                  nullptr);
    const engine::SqliteStatement statement(prepared);
    // SQLITE_DONE means that the table has no row, which is the ordinary case of no saved game and
    // is not logged.
    if (code != SQLITE_OK || (code = sqlite3_step(prepared)) != SQLITE_ROW) {
        if (code != SQLITE_DONE)
            Log::error(fmt::format("Could not read the saved game ({})", sqlite3_errmsg(db)));
        return std::nullopt;
    }
    const std::int64_t savedAt = sqlite3_column_int64(prepared, 0);
    const std::string state = engine::columnText(prepared, 1);
    // Positive for a save in the past. One stamped five minutes ahead of now gives -300000, which
    // the second test below turns round to compare with furthestAhead.
    const std::int64_t age = toMillis(now) - savedAt;
    if (age > std::chrono::duration_cast<std::chrono::milliseconds>(longestAge).count()) {
        Log::info("The saved game is older than a day; it is not offered");
        discard();
        return std::nullopt;
    }
    if (-age > std::chrono::duration_cast<std::chrono::milliseconds>(furthestAhead).count()) {
        Log::error("The saved game is dated ahead of the clock; discarded");
        discard();
        return std::nullopt;
    }
    std::string problem;
    std::optional<GameSnapshot> snapshot;
    // The false argument turns off exceptions: bad text gives a discarded value, tested next.
    const nlohmann::json parsed = nlohmann::json::parse(state, nullptr, false);
    if (parsed.is_discarded())
        problem = "it is not JSON";
    else if (problem = SavedGameCheck::problemWithJson(parsed); problem.empty())
        snapshot = GameSnapshot::fromJson(parsed, problem);
    if (!snapshot) {
        Log::error("The saved game cannot be read (" + problem + "); discarded");
        discard();
        return std::nullopt;
    }
    // Being readable is not enough: the snapshot must also match its seed's deal and stay within
    // the ranges of play.
    if (problem = SavedGameCheck::problemWith(*snapshot); !problem.empty()) {
        Log::error("The saved game is not one play can reach (" + problem + "); discarded");
        discard();
        return std::nullopt;
    }
    return snapshot;
}

// Goes through the same queue as the saves, so a save posted earlier cannot land after it and
// bring the game back.
void SavedGameStore::discard() {
    engine::WriteQueue::instance().post([this] { forget(); });
}

void SavedGameStore::forget() {
    // With a WHERE clause SQLite deletes row by row, so that discarding when nothing is saved (as
    // at every new game) writes nothing; a bare DELETE empties the table's pages even then, which
    // costs a log write and two syncs while the game screen opens.
    execute("DELETE FROM saved_game WHERE true");
}

// Clears the path as well, so later saves do nothing until open() names a file. A caller that
// means to reopen the same one must read file() beforehand.
void SavedGameStore::close() {
    waitForSaves();
    saveStatement_.reset();
    connection_.reset();
    file_.clear();
}
