/*
 * Keeps played games in an SQLite database and falls back to one in memory when the file cannot be
 * used. begin gives a game its id on the caller's side; begin, update and finish then post a copy
 * of the record to the write queue, whose jobs change the tables. The reading methods drain the
 * queue first, so they see those writes and do not share the connection with a running job.
 * nextId_ and claimedDates_ belong to the caller's side, while the update statement and body_
 * serve the jobs. Finishing a game also folds the oldest rows into totals per mode.
 */
#include "records/RecordStore.h"

#include "platform/log/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/SqliteFile.h"
#include "platform/store/WriteQueue.h"
#include "platform/system/DataPaths.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

using engine::Log;

namespace {

// A change here has to be matched in kGameColumns, kTables and RecordStore::SchemaVersion, and
// needs a migration for files already written, because openChecked compares the version and the
// column names in order. `total` and `reaction` may be null; a game's `total` is null until it has
// a breakdown.
constexpr const char* kCreateSchema = R"sql(
    CREATE TABLE games (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        started_at TEXT NOT NULL,
        date TEXT NOT NULL,
        mode INTEGER NOT NULL,
        seed INTEGER NOT NULL,
        kind TEXT NOT NULL,
        finished INTEGER NOT NULL,
        total INTEGER,
        patterns INTEGER NOT NULL DEFAULT 0,
        wrong_daubs INTEGER NOT NULL DEFAULT 0,
        wrong_claims INTEGER NOT NULL DEFAULT 0,
        blackout INTEGER NOT NULL DEFAULT 0,
        reaction REAL,
        body TEXT NOT NULL,
        replayable INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE folded (
        mode INTEGER PRIMARY KEY NOT NULL,
        games INTEGER NOT NULL,
        total_sum INTEGER NOT NULL,
        best INTEGER NOT NULL,
        patterns INTEGER NOT NULL,
        blackouts INTEGER NOT NULL,
        wrong_daubs INTEGER NOT NULL,
        wrong_claims INTEGER NOT NULL
    );
    CREATE TABLE daily (
        date TEXT PRIMARY KEY NOT NULL,
        game_id INTEGER NOT NULL,
        total INTEGER NOT NULL
    );
    PRAGMA user_version = 2;
)sql";

// Version 1 to 2: the records say everything a replay needs. The games kept from version 1 stay
// as they are and are marked as not replayable.
constexpr const char* kMigrateFromVersion1 = R"sql(
    ALTER TABLE games ADD COLUMN replayable INTEGER NOT NULL DEFAULT 0;
    PRAGMA user_version = 2;
)sql";

const std::vector<std::string> kTables{"games", "folded", "daily"};
const std::vector<std::string> kVersion1GameColumns{
    "id",    "started_at", "date",        "mode",         "seed",     "kind",     "finished",
    "total", "patterns",   "wrong_daubs", "wrong_claims", "blackout", "reaction", "body"};
// ALTER TABLE adds a column at the end, so `replayable` is last here and in kCreateSchema, and a
// migrated file and a new one give the same list. This reads kVersion1GameColumns, which has to be
// defined above it to be initialised first.
const std::vector<std::string> kGameColumns = [] {
    std::vector<std::string> columns = kVersion1GameColumns;
    columns.push_back("replayable");
    return columns;
}();

// A statement that failed: on an open file, the reason for a log line.
struct Unusable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A file that could not be opened for a reason that is not its contents (read-only, locked by
// another process, a disk error): it is left as it is.
struct Unavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only a file that SQLite finds damaged (or that holds something else) is unusable.
[[noreturn]] void fail(int code, const std::string& reason) {
    // The type decides the file's fate in openFile: Unusable has it moved aside and replaced,
    // Unavailable leaves it in place.
    if (engine::sqliteProblemOf(code) == engine::SqliteProblem::Damaged)
        throw Unusable(reason);
    throw Unavailable(reason);
}

engine::SqliteStatement prepare(sqlite3* connection, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr) != SQLITE_OK)
        throw Unusable(sqlite3_errmsg(connection));
    return engine::SqliteStatement(prepared);
}

std::string firstText(sqlite3* connection, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    if (const int code = sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr); code != SQLITE_OK)
        fail(code, sqlite3_errmsg(connection));
    const engine::SqliteStatement statement(prepared);
    const int code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        fail(code, sqlite3_errmsg(connection));
    return code == SQLITE_ROW ? engine::columnText(statement.get(), 0) : std::string();
}

std::vector<std::string> gameColumns(sqlite3* connection) {
    const auto columns = prepare(connection, "PRAGMA table_info(games)");
    std::vector<std::string> names;
    while (sqlite3_step(columns.get()) == SQLITE_ROW)
        names.push_back(engine::columnText(columns.get(), 1));
    return names;
}

// Brings a version 1 records database to this version in one transaction.
void migrateFromVersion1(sqlite3* connection) {
    if (const auto names = gameColumns(connection); names != kVersion1GameColumns)
        throw Unusable(fmt::format("the games table has columns {}", fmt::join(names, ", ")));
    if (const int begun = sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        begun != SQLITE_OK)
        fail(begun, sqlite3_errmsg(connection));
    // `user_version` lies in the database itself and takes part in the transaction, so the new
    // column and the new version are kept or undone together.
    if (const int migrated = sqlite3_exec(connection, kMigrateFromVersion1, nullptr, nullptr, nullptr);
        migrated != SQLITE_OK) {
        // Copied before the rollback, whose own result replaces the connection's message.
        const std::string reason = sqlite3_errmsg(connection);
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(migrated, reason);
    }
    if (const int committed = sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
        committed != SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(connection);
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        fail(committed, reason);
    }
    Log::info("Records moved to schema version 2: the games kept so far are marked as not replayable");
}

// Opens `file` and checks that it is a sound records database of this schema, creating the
// schema in an empty one and bringing a version 1 one up to date. Throws Unusable with the reason
// otherwise.
engine::SqliteConnection openChecked(const std::filesystem::path& file) {
    engine::SqliteConnection connection;
    try {
        connection = engine::openVerifiedSqlite(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                                "PRAGMA integrity_check");
    } catch (const engine::SqliteOpenFailure& failure) {
        if (failure.problem == engine::SqliteProblem::Damaged)
            throw Unusable(failure.what());
        throw Unavailable(failure.what());
    }
    std::string version = firstText(connection.get(), "PRAGMA user_version");
    // Migrating comes first and the version is read again, so a file from version 1 goes on to the
    // same column check as one already at version 2.
    if (version == "1") {
        migrateFromVersion1(connection.get());
        version = firstText(connection.get(), "PRAGMA user_version");
    }
    if (version == "0") {
        // An empty file, or one whose schema a killed first launch began: new. Anything else with
        // no version is another program's.
        try {
            if (!engine::sqliteHoldsNothingOf(connection.get(), kTables))
                throw Unusable("the database has no records schema");
            firstText(connection.get(), "PRAGMA journal_mode = WAL");
            engine::createSqliteSchema(connection.get(), kTables, kCreateSchema);
        } catch (const engine::SqliteOpenFailure& failure) {
            if (failure.problem == engine::SqliteProblem::Damaged)
                throw Unusable(failure.what());
            throw Unavailable(failure.what());
        }
    } else if (version != std::to_string(RecordStore::SchemaVersion)) {
        throw Unusable(fmt::format("schema version {} is not known", version));
    } else {
        const std::vector<std::string> names = gameColumns(connection.get());
        if (names != kGameColumns)
            throw Unusable(fmt::format("the games table has columns {}", fmt::join(names, ", ")));
        firstText(connection.get(), "PRAGMA journal_mode = WAL");
    }
    // SQLite keeps this setting for the connection and not in the file, so it is set on each
    // opening, unlike WAL mode.
    sqlite3_exec(connection.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    return connection;
}

// The score a game reached: its total once finished, the points of its daubs and claims so far
// before.
int reachedTotal(const GameRecord& record) {
    // Without a breakdown, daubs of 10 and 5 points and a claim of 100 give 115. Once there is a
    // breakdown the record's own total is used and the lists are not added up.
    if (record.breakdown)
        return record.total();
    int points = 0;
    for (const DaubRecord& daub : record.daubs)
        points += daub.points;
    for (const ClaimRecord& claim : record.claims)
        points += claim.points;
    return points;
}

engine::SqliteConnection openMemory() {
    return openChecked(":memory:");
}

// A records file that cannot be written, copied into memory when it can be read and is of this
// schema: read as it is, or its main file alone when its write-ahead log cannot be read either.
std::optional<engine::SqliteConnection> readIntoMemory(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::is_regular_file(file, missing))
        return std::nullopt;
    const std::string immutable = engine::sqliteImmutableUri(file);
    // The plain name is tried first because it includes the write-ahead log; the immutable URI
    // ignores the log, so games written only there are absent from the copy.
    for (const std::string& name : {file.string(), immutable}) {
        try {
            const int flags = SQLITE_OPEN_READONLY | (name == immutable ? SQLITE_OPEN_URI : 0);
            engine::SqliteConnection source = engine::openVerifiedSqlite(name, flags, "PRAGMA quick_check");
            const std::string version = firstText(source.get(), "PRAGMA user_version");
            if (version != std::to_string(RecordStore::SchemaVersion) && version != "1")
                return std::nullopt;
            engine::SqliteConnection copy = openMemory();
            sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
            const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            // sqlite3_backup_finish comes first in the condition so that the backup is released
            // whatever the step gave. It returns SQLITE_OK for a null backup, and also after a
            // step that met a lock, so `copied` is tested as well.
            if (sqlite3_backup_finish(backup) == SQLITE_OK && copied) {
                // A version 1 file that cannot be written is brought up to date in its copy.
                if (version == "1")
                    migrateFromVersion1(copy.get());
                return copy;
            }
        } catch (const std::runtime_error&) {
        }
    }
    return std::nullopt;
}

} // namespace

RecordStore::RecordStore() {
    // Creating the queue before the store's own construction ends means that a queue held as a
    // static is destroyed after the store, whose destructor still drains it.
    engine::WriteQueue::instance();
}

RecordStore::~RecordStore() {
    waitForWrites();
}

RecordStore& RecordStore::instance() {
    static RecordStore store;
    return store;
}

std::filesystem::path RecordStore::DefaultFile() {
    return engine::DataPaths::dataFolder() / "records.sqlite3";
}

// Returns true only when the file itself is open for writing. The ids are learnt either way: after
// a failure they come from the copy in memory, or from a new empty database that connection makes.
bool RecordStore::open(const std::filesystem::path& file) {
    const bool opened = openFile(file);
    learnIds();
    return opened;
}

bool RecordStore::openFile(const std::filesystem::path& file) {
    close();
    std::error_code folderFailure;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), folderFailure);
    if (folderFailure) {
        Log::error(fmt::format("Cannot create the records folder '{}' ({}); records are kept in memory only",
                               file.parent_path().string(), folderFailure.message()));
        return false;
    }
    std::error_code kindFailure;
    // A folder or a device at this path is refused here, so that it is not taken for a damaged
    // file and moved aside.
    if (std::filesystem::exists(file, kindFailure) && !std::filesystem::is_regular_file(file, kindFailure)) {
        Log::error(
            fmt::format("Cannot open the records file '{}' (it is not a regular file); it is left as it is "
                        "and records are kept in memory only",
                        file.string()));
        return false;
    }
    try {
        connection_ = openChecked(file);
        return true;
    } catch (const Unavailable& failure) {
        if (auto copy = readIntoMemory(file)) {
            connection_ = std::move(*copy);
            Log::error(fmt::format("Cannot write the records file '{}' ({}); its games are read, and this "
                                   "run's games are kept in memory only",
                                   file.string(), failure.what()));
        } else {
            Log::error(fmt::format("Cannot open the records file '{}' ({}); records are kept in memory only",
                                   file.string(), failure.what()));
        }
        return false;
    } catch (const Unusable& failure) {
        // Moving the damaged file keeps its contents and frees the name; when that fails the
        // method stops here, because a second opening would meet the same file.
        const std::filesystem::path aside = engine::damagedFileAside(file);
        if (const std::string moveFailure = engine::moveSqliteFileAside(file, aside); !moveFailure.empty()) {
            Log::error(
                fmt::format("Records file '{}' is unusable ({}) and could not be moved aside to '{}' ({}); "
                            "records are kept in memory only",
                            file.string(), failure.what(), aside.string(), moveFailure));
            return false;
        }
        Log::error(
            fmt::format("Records file '{}' was unusable ({}); moved it aside to '{}' and started a fresh one",
                        file.string(), failure.what(), aside.string()));
    }
    try {
        connection_ = openChecked(file);
        return true;
    } catch (const std::runtime_error& failure) {
        Log::error(
            fmt::format("Cannot create a fresh records file '{}' ({}); records are kept in memory only",
                        file.string(), failure.what()));
        return false;
    }
}

void RecordStore::close() {
    // The order matters: queued jobs use the statement and the connection, so they run out first,
    // and the statement is finalised before the connection it belongs to closes. Setting nextId_
    // to 0 makes a later begin learn the ids again.
    waitForWrites();
    updateStatement_.reset();
    connection_.reset();
    nextId_ = 0;
    claimedDates_.clear();
}

void RecordStore::learnIds() {
    // Set before reading, so that a failed query still leaves a value other than 0, which begin
    // takes as not learnt.
    nextId_ = 1;
    claimedDates_.clear();
    try {
        // AUTOINCREMENT never gives an id again, not even one of a folded game: its counter is
        // the highest id ever given.
        const auto highest = prepare(connection(), "SELECT max(coalesce((SELECT seq FROM sqlite_sequence "
                                                   "WHERE name = 'games'), 0), coalesce(max(id), 0)) "
                                                   "FROM games");
        // The inner max(id) is an aggregate, so there is one row even for an empty table, where 0
        // gives id 1. If the highest id ever given was 120, the next is 121 even when that row is
        // gone.
        if (sqlite3_step(highest.get()) == SQLITE_ROW)
            nextId_ = sqlite3_column_int64(highest.get(), 0) + 1;
        const auto dates = prepare(connection(), "SELECT date FROM daily");
        while (sqlite3_step(dates.get()) == SQLITE_ROW)
            claimedDates_.insert(engine::columnText(dates.get(), 0));
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not read the records' ids: {}", failure.what()));
    }
}

sqlite3* RecordStore::connection() {
    // Used where there is no file: before open, after close and after a failed opening. The memory
    // database is made on first need and then kept like an opened one until close.
    if (!connection_)
        connection_ = openMemory();
    return connection_.get();
}

bool RecordStore::execute(const char* sql, std::string_view doing) {
    if (sqlite3_exec(connection(), sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    Log::error(fmt::format("Could not {} in the records: {}", doing, sqlite3_errmsg(connection())));
    return false;
}

void RecordStore::begin(GameRecord& record) {
    if (nextId_ == 0) {
        // Records in memory, never opened: the ids are learnt from the queue's side once.
        waitForWrites();
        learnIds();
    }
    record.id = nextId_++;
    // The first daily attempt dealt on a date is the day's attempt, whether it is finished,
    // abandoned or killed: a later one is practice.
    if (record.kind == RecordKind::Daily && !claimedDates_.insert(record.date).second)
        record.kind = RecordKind::Practice;
    // The copy is taken after the id and kind are settled, so the row and the caller's record
    // agree. A second daily game on one date gets false from claimedDates_.insert and is stored as
    // practice.
    engine::WriteQueue::instance().post([this, copy = record] { insertStarted(copy); });
}

void RecordStore::insertStarted(const GameRecord& record) {
    try {
        // The row starts with the body '{}', and the write below fills in the body and the summary
        // columns. started_at, date, mode, seed and replayable are set only here, as the UPDATE in
        // write leaves them out.
        const auto insert =
            prepare(connection(), "INSERT INTO games (id, started_at, date, mode, seed, kind, "
                                  "finished, total, body, replayable) VALUES (?7, ?1, ?2, "
                                  "?3, ?4, ?5, 0, NULL, '{}', ?6)");
        engine::bindText(insert.get(), 1, record.startedAt);
        engine::bindText(insert.get(), 2, record.date);
        sqlite3_bind_int(insert.get(), 3, static_cast<int>(record.mode));
        // SQLite integers are signed: a seed above 9223372036854775807 is stored as the negative
        // number with the same bits and has to be cast back when read.
        sqlite3_bind_int64(insert.get(), 4, static_cast<sqlite3_int64>(record.seed));
        engine::bindText(insert.get(), 5, RecordKindName(record.kind));
        sqlite3_bind_int(insert.get(), 6, record.replayable() ? 1 : 0);
        sqlite3_bind_int64(insert.get(), 7, record.id);
        if (sqlite3_step(insert.get()) != SQLITE_DONE) {
            Log::error(fmt::format("Could not start the record of a game: {}", sqlite3_errmsg(connection())));
            return;
        }
        if (record.kind == RecordKind::Daily) {
            // IGNORE leaves a claim already in the table with its first game. write finds the
            // daily row by game_id, so only the game that holds the claim can change the score.
            const auto claim = prepare(
                connection(), "INSERT OR IGNORE INTO daily (date, game_id, total) VALUES (?1, ?2, 0)");
            engine::bindText(claim.get(), 1, record.date);
            sqlite3_bind_int64(claim.get(), 2, record.id);
            if (sqlite3_step(claim.get()) != SQLITE_DONE)
                Log::error(fmt::format("Could not claim the daily game of {}: {}", record.date,
                                       sqlite3_errmsg(connection())));
        }
        write(record);
        // The day's claim survives a power cut, so that an attempt cannot be dealt again after one.
        if (record.kind == RecordKind::Daily)
            synchronise();
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not start the record of a game in the records: {}", failure.what()));
    }
}

void RecordStore::update(const GameRecord& record) {
    // The job works on its own copy, so the caller may go on changing the record. It has to run
    // after begin's job, which inserts the row this one updates.
    engine::WriteQueue::instance().post([this, copy = record] { write(copy); });
}

void RecordStore::waitForWrites() {
    engine::WriteQueue::instance().drain();
}

void RecordStore::write(const GameRecord& record) {
    try {
        // begin gives ids from 1, so 0 means a record with no row to update.
        if (record.id == 0)
            return;
        if (!updateStatement_)
            updateStatement_ =
                prepare(connection(), "UPDATE games SET kind = ?2, finished = ?3, total = ?4, body = ?5, "
                                      "patterns = ?6, wrong_daubs = ?7, wrong_claims = ?8, "
                                      "blackout = ?9, reaction = ?10 WHERE id = ?1");
        sqlite3_stmt* statement = updateStatement_.get();
        sqlite3_bind_int64(statement, 1, record.id);
        engine::bindText(statement, 2, RecordKindName(record.kind));
        sqlite3_bind_int(statement, 3, record.finished ? 1 : 0);
        if (record.breakdown)
            sqlite3_bind_int(statement, 4, record.breakdown->total);
        else
            sqlite3_bind_null(statement, 4);
        // The text belongs to body_ and lasts only until its next call, which is why the binding
        // is cleared after the step.
        engine::bindText(statement, 5, body_.text(record));
        const GameSummary summary = GameSummary::Of(record);
        sqlite3_bind_int(statement, 6, summary.patterns);
        sqlite3_bind_int(statement, 7, summary.wrongDaubs);
        sqlite3_bind_int(statement, 8, summary.wrongClaims);
        sqlite3_bind_int(statement, 9, summary.blackout ? 1 : 0);
        if (summary.reaction)
            sqlite3_bind_double(statement, 10, *summary.reaction);
        else
            sqlite3_bind_null(statement, 10);
        // A daily game's score follows its record in the same transaction.
        const bool daily = record.kind == RecordKind::Daily;
        // A non-zero autocommit means that no transaction is open. Under writeFinished one is
        // already open, so the daily update joins it and the commit is left to the caller; SQLite
        // does not nest BEGIN.
        const bool begins = daily && sqlite3_get_autocommit(connection()) != 0;
        if (begins && !execute("BEGIN IMMEDIATE", "start a transaction"))
            return;
        bool written = sqlite3_step(statement) == SQLITE_DONE;
        // Ready for the next write, holding no pointer into the body's text.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (written && daily) {
            const auto score = prepare(connection(), "UPDATE daily SET total = ?2 WHERE game_id = ?1");
            sqlite3_bind_int64(score.get(), 1, record.id);
            sqlite3_bind_int(score.get(), 2, reachedTotal(record));
            written = sqlite3_step(score.get()) == SQLITE_DONE;
        }
        if (!written)
            Log::error(fmt::format("Could not save the record of game {}: {}", record.id,
                                   sqlite3_errmsg(connection())));
        // A failed statement rolls back both updates, and so does a failed COMMIT, so the body and
        // the daily score move together.
        if (begins && !execute(written ? "COMMIT" : "ROLLBACK", "save the record of a game"))
            execute("ROLLBACK", "roll back the record of a game");
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not save a game in the records: {}", failure.what()));
    }
}

void RecordStore::finish(GameRecord& record) {
    if (record.id == 0)
        return;
    record.finished = true;
    engine::WriteQueue::instance().post([this, copy = record] { writeFinished(copy); });
}

void RecordStore::writeFinished(const GameRecord& record) {
    // The game's last write and the folding share one transaction, so another reader of the file
    // does not see a game both folded and still in its table, or in neither.
    if (!execute("BEGIN IMMEDIATE", "start a transaction"))
        return;
    try {
        write(record);
        foldOldGames();
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not fold old games in the records: {}", failure.what()));
    }
    if (!execute("COMMIT", "save the end of a game")) {
        execute("ROLLBACK", "roll back the end of a game");
        return;
    }
    // A finished game survives a power cut.
    synchronise();
}

// Called after the commit, because SQLite refuses a checkpoint while the connection has a write
// transaction open. PASSIVE does not wait for other users of the file, and a failure is only a
// warning since it undoes nothing already committed.
void RecordStore::synchronise() {
    // With synchronous=NORMAL a checkpoint synchronises the log before it copies it into the file.
    if (sqlite3_wal_checkpoint_v2(connection(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK)
        Log::warning(fmt::format("Could not synchronise the records: {}", sqlite3_errmsg(connection())));
}

// Keeps the newest keptGames rows and turns the older ones into sums per mode. SQLite takes OFFSET
// only with a LIMIT, and -1 means none: with keptGames at 3 and ids 1 to 5, the rows read are 2
// and 1.
void RecordStore::foldOldGames() {
    const auto old =
        prepare(connection(), "SELECT id, mode, finished, total, patterns, blackout, wrong_daubs, "
                              "wrong_claims FROM games ORDER BY id DESC LIMIT -1 OFFSET ?1");
    sqlite3_bind_int64(old.get(), 1, static_cast<sqlite3_int64>(keptGames));
    std::vector<std::int64_t> folded;
    std::array<FoldedTotals, 4> sums{};
    while (sqlite3_step(old.get()) == SQLITE_ROW) {
        // Noted before the test below, so an unfinished game, or one of a mode outside 0 to 3, is
        // deleted without adding to the sums.
        folded.push_back(sqlite3_column_int64(old.get(), 0));
        const int mode = sqlite3_column_int(old.get(), 1);
        if (sqlite3_column_int(old.get(), 2) == 0 || mode < 0 || mode > 3)
            continue; // an unfinished game has no total to keep
        FoldedTotals& sum = sums[static_cast<std::size_t>(mode)];
        const int total = sqlite3_column_int(old.get(), 3);
        // The first game sets the best instead of being compared with the initial value, so a mode
        // whose only total is -20 keeps -20.
        sum.best = sum.games == 0 ? total : std::max(sum.best, total);
        ++sum.games;
        sum.totalSum += total;
        sum.patterns += sqlite3_column_int(old.get(), 4);
        sum.blackouts += sqlite3_column_int(old.get(), 5);
        sum.wrongDaubs += sqlite3_column_int(old.get(), 6);
        sum.wrongClaims += sqlite3_column_int(old.get(), 7);
    }
    if (folded.empty())
        return;
    // `excluded` is the row offered by the INSERT, and bare names are the row already there. 10
    // games with best 300 joined by 2 games with best 250 give 12 games and best 300.
    const auto add = prepare(connection(), R"sql(
        INSERT INTO folded (mode, games, total_sum, best, patterns, blackouts, wrong_daubs, wrong_claims)
        VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)
        ON CONFLICT (mode) DO UPDATE SET games = games + excluded.games,
            total_sum = total_sum + excluded.total_sum, best = max(best, excluded.best),
            patterns = patterns + excluded.patterns, blackouts = blackouts + excluded.blackouts,
            wrong_daubs = wrong_daubs + excluded.wrong_daubs, wrong_claims = wrong_claims + excluded.wrong_claims)sql");
    for (int mode = 0; mode < 4; ++mode) {
        const FoldedTotals& sum = sums[static_cast<std::size_t>(mode)];
        // A row of zeros would bring a best of 0, which would beat a stored best below zero.
        if (sum.games == 0)
            continue;
        // A statement that has been stepped takes no new bindings until it is reset.
        sqlite3_reset(add.get());
        sqlite3_bind_int(add.get(), 1, mode);
        sqlite3_bind_int(add.get(), 2, sum.games);
        sqlite3_bind_int64(add.get(), 3, sum.totalSum);
        sqlite3_bind_int(add.get(), 4, sum.best);
        sqlite3_bind_int(add.get(), 5, sum.patterns);
        sqlite3_bind_int(add.get(), 6, sum.blackouts);
        sqlite3_bind_int(add.get(), 7, sum.wrongDaubs);
        sqlite3_bind_int(add.get(), 8, sum.wrongClaims);
        sqlite3_step(add.get());
    }
    const auto remove = prepare(connection(), "DELETE FROM games WHERE id = ?1");
    for (std::int64_t id : folded) {
        sqlite3_reset(remove.get());
        sqlite3_bind_int64(remove.get(), 1, id);
        sqlite3_step(remove.get());
    }
}

std::vector<GameRecord> RecordStore::recent(std::size_t count) {
    waitForWrites();
    try {
        std::vector<GameRecord> records;
        const auto rows = prepare(connection(), "SELECT id, body FROM games ORDER BY id DESC LIMIT ?1");
        // A LIMIT below zero means no limit, so the largest std::size_t, which becomes -1 in the
        // cast, reads all games.
        sqlite3_bind_int64(rows.get(), 1, static_cast<sqlite3_int64>(count));
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            // Caught per row, so one bad body costs only its own game and the result may hold
            // fewer than `count`.
            try {
                records.push_back(RecordFromJson(nlohmann::json::parse(engine::columnText(rows.get(), 1))));
            } catch (const nlohmann::json::exception& error) {
                Log::warning(fmt::format("Skipping the unreadable record of game {}: {}",
                                         sqlite3_column_int64(rows.get(), 0), error.what()));
            }
        }
        return records;
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not read the games in the records: {}", failure.what()));
        return {};
    }
}

std::vector<GameSummary> RecordStore::summaries() {
    waitForWrites();
    std::vector<GameSummary> found;
    try {
        // Reads only the columns that are kept beside the body, so no JSON is parsed, however many
        // games there are.
        const auto rows =
            prepare(connection(), "SELECT id, mode, finished, total, patterns, wrong_daubs, "
                                  "wrong_claims, blackout, reaction FROM games ORDER BY id DESC");
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            GameSummary summary;
            summary.id = sqlite3_column_int64(rows.get(), 0);
            summary.mode = static_cast<Gametype>(sqlite3_column_int(rows.get(), 1));
            summary.finished = sqlite3_column_int(rows.get(), 2) != 0;
            summary.total = sqlite3_column_int(rows.get(), 3);
            summary.patterns = sqlite3_column_int(rows.get(), 4);
            summary.wrongDaubs = sqlite3_column_int(rows.get(), 5);
            summary.wrongClaims = sqlite3_column_int(rows.get(), 6);
            summary.blackout = sqlite3_column_int(rows.get(), 7) != 0;
            // Tested for null, because reading it as a number would turn a missing reaction into
            // 0.
            if (sqlite3_column_type(rows.get(), 8) != SQLITE_NULL)
                summary.reaction = sqlite3_column_double(rows.get(), 8);
            found.push_back(summary);
        }
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not read the game summaries in the records: {}", failure.what()));
    }
    return found;
}

std::optional<GameRecord> RecordStore::lastFinished() {
    waitForWrites();
    try {
        const auto row =
            prepare(connection(), "SELECT id, body FROM games WHERE finished = 1 ORDER BY id DESC LIMIT 1");
        // Only the newest finished row is looked at: if its body cannot be read the result is
        // empty and no older game is tried.
        if (sqlite3_step(row.get()) == SQLITE_ROW)
            return RecordFromJson(nlohmann::json::parse(engine::columnText(row.get(), 1)));
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not read the last game in the records: {}", failure.what()));
    } catch (const nlohmann::json::exception& error) {
        Log::warning(fmt::format("The last game's record cannot be read: {}", error.what()));
    }
    return std::nullopt;
}

std::array<FoldedTotals, 4> RecordStore::folded() {
    waitForWrites();
    try {
        // Modes without a row keep their initial totals. The array is indexed by the mode's
        // number, the same one foldOldGames uses. Games still in the games table are not counted
        // here, so figures over all finished games need summaries as well.
        std::array<FoldedTotals, 4> totals{};
        const auto rows = prepare(connection(), "SELECT mode, games, total_sum, best, patterns, blackouts, "
                                                "wrong_daubs, wrong_claims FROM folded");
        while (sqlite3_step(rows.get()) == SQLITE_ROW) {
            const int mode = sqlite3_column_int(rows.get(), 0);
            if (mode < 0 || mode > 3)
                continue;
            FoldedTotals& sum = totals[static_cast<std::size_t>(mode)];
            sum.games = sqlite3_column_int(rows.get(), 1);
            sum.totalSum = sqlite3_column_int64(rows.get(), 2);
            sum.best = sqlite3_column_int(rows.get(), 3);
            sum.patterns = sqlite3_column_int(rows.get(), 4);
            sum.blackouts = sqlite3_column_int(rows.get(), 5);
            sum.wrongDaubs = sqlite3_column_int(rows.get(), 6);
            sum.wrongClaims = sqlite3_column_int(rows.get(), 7);
        }
        return totals;
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not read the folded totals in the records: {}", failure.what()));
        return {};
    }
}

std::map<std::string, int, std::less<>> RecordStore::dailyResults() {
    waitForWrites();
    try {
        std::map<std::string, int, std::less<>> results;
        // The date is the table's key, so each gives one entry. A score of 0 may be a day claimed
        // by a game with no points yet, and an unfinished attempt shows the points it had reached.
        const auto rows = prepare(connection(), "SELECT date, total FROM daily");
        while (sqlite3_step(rows.get()) == SQLITE_ROW)
            results.emplace(engine::columnText(rows.get(), 0), sqlite3_column_int(rows.get(), 1));
        return results;
    } catch (const Unusable& failure) {
        Log::error(fmt::format("Could not read the daily scores in the records: {}", failure.what()));
        return {};
    }
}
