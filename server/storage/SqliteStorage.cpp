/*
 * Keeps players, day seeds, attempts, judged records and events in SQLite, and works out the day
 * boards from the attempts table. Each public call leases a connection for its own length, and a
 * call that writes wraps its steps in one transaction, so it is stored whole or not at all. An
 * attempt is opened once per player and day, then each new record moves its state and score, and
 * the boards read those columns directly, with no separate ranking to keep up. Times are passed in
 * by the caller, except a player's creation time.
 */
#include "server/storage/SqliteStorage.h"

#include "server/storage/StorageError.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

using engine::bindText;
using engine::columnText;

// Run at each start, so every statement must do no harm to a filled database. The two UNIQUE pairs
// carry rules the code leans on: one attempt per player and day, and one record per attempt and
// hash. The partial index on flags compares with '[]', which is exactly how an empty list is
// written by submitRecord. A changed column in a CREATE TABLE here does not reach a table that
// already exists.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY,
    nickname TEXT NOT NULL,
    token_hash TEXT NOT NULL UNIQUE,
    created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS days (
    date TEXT PRIMARY KEY,
    seed INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS attempts (
    id INTEGER PRIMARY KEY,
    player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    date TEXT NOT NULL,
    seed INTEGER NOT NULL,
    mode TEXT NOT NULL,
    rules_version TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    expires_ms INTEGER NOT NULL,
    state TEXT NOT NULL DEFAULT 'open',
    score INTEGER,
    finished_ms INTEGER,
    UNIQUE (player_id, date));
DROP INDEX IF EXISTS attempts_board;
-- Every column a board's counts and order read: they are answered from the index alone.
CREATE INDEX IF NOT EXISTS attempts_ranked ON attempts (date, score DESC, finished_ms, id, state, expires_ms, player_id);
CREATE TABLE IF NOT EXISTS records (
    id INTEGER PRIMARY KEY,
    attempt_id INTEGER NOT NULL REFERENCES attempts(id) ON DELETE CASCADE,
    hash TEXT NOT NULL,
    body TEXT NOT NULL,
    finished INTEGER NOT NULL,
    accepted INTEGER NOT NULL,
    score INTEGER NOT NULL,
    reasons TEXT NOT NULL,
    flags TEXT NOT NULL,
    submitted_ms INTEGER NOT NULL,
    UNIQUE (attempt_id, hash));
CREATE INDEX IF NOT EXISTS records_flagged ON records (attempt_id) WHERE flags <> '[]';
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    time TEXT NOT NULL,
    run_id TEXT NOT NULL,
    received_ms INTEGER NOT NULL);
)sql";

// The attempts on a day's board at a moment: finished, or given up (past their expiry with an
// accepted state). Bound as ?1 the date and ?2 the moment.
constexpr const char* ranked = "date = ?1 AND score IS NOT NULL AND "
                               "(state = 'finished' OR (state = 'open' AND expires_ms <= ?2))";

void bindInt(sqlite3_stmt* statement, int index, std::int64_t value) {
    sqlite3_bind_int64(statement, index, value);
}

// Steps a statement that returns no row.
void run(SqliteConnection& connection, sqlite3_stmt* statement, std::string_view what) {
    // A row counts as a failure too, since only the end of the statement is accepted.
    checkSqlite(connection.handle(), sqlite3_step(statement), SQLITE_DONE, what);
}

// Steps to the next row: true for a row, false at the end.
bool nextRow(SqliteConnection& connection, sqlite3_stmt* statement, std::string_view what) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    // Any code but the end throws, so an error is never taken for an empty result.
    checkSqlite(connection.handle(), code, SQLITE_DONE, what);
    return false;
}

// Reads four neighbouring columns in a fixed order: accepted, score, reasons, flags. The last two
// must hold JSON arrays of strings; other text makes the JSON library throw.
Verdict verdictOf(sqlite3_stmt* row, int firstColumn) {
    Verdict verdict;
    verdict.accepted = sqlite3_column_int(row, firstColumn) != 0;
    verdict.score = sqlite3_column_int(row, firstColumn + 1);
    verdict.reasons = nlohmann::json::parse(columnText(row, firstColumn + 2)).get<std::vector<std::string>>();
    verdict.flags = nlohmann::json::parse(columnText(row, firstColumn + 3)).get<std::vector<std::string>>();
    return verdict;
}

// Works on the caller's connection, so that submitRecord can look inside its own transaction while
// verdictFor needs none.
std::optional<Verdict> keptVerdict(SqliteConnection& connection, std::int64_t attemptId,
                                   std::string_view hash) {
    const ScopedStatement select = connection.statement(
        "SELECT accepted, score, reasons, flags FROM records WHERE attempt_id = ?1 AND hash = ?2");
    bindInt(select, 1, attemptId);
    bindText(select, 2, hash);
    if (!nextRow(connection, select, "read a verdict"))
        return std::nullopt;
    return verdictOf(select, 0);
}

} // namespace

SqliteStorage::SqliteStorage(const std::filesystem::path& file, int connections) : pool_(file, connections) {
    // The lease lasts only for this statement. With a pool of zero connections this would wait for
    // ever, so at least one is required.
    pool_.acquire()->execute(schema);
}

// A token hash that is already stored breaks the UNIQUE rule: the insert throws and the
// transaction rolls back. The creation time comes from SQLite's clock in whole seconds, so its
// last three digits are 0.
Player SqliteStorage::createPlayer(std::string_view nickname, std::string_view tokenHash) {
    auto connection = pool_.acquire();
    SqliteTransaction transaction(*connection);
    const ScopedStatement insert =
        connection->statement("INSERT INTO players (nickname, token_hash, created_ms) VALUES (?1, ?2, "
                              "strftime('%s','now') * 1000)");
    bindText(insert, 1, nickname);
    bindText(insert, 2, tokenHash);
    run(*connection, insert, "add a player");
    // SQLite keeps this id per connection, and the lease keeps other threads off it, so it is the
    // id of the row just added.
    const std::int64_t id = sqlite3_last_insert_rowid(connection->handle());
    transaction.commit();
    return {id, std::string(nickname)};
}

bool SqliteStorage::renamePlayer(std::int64_t playerId, std::string_view nickname) {
    auto connection = pool_.acquire();
    SqliteTransaction transaction(*connection);
    const ScopedStatement update = connection->statement("UPDATE players SET nickname = ?2 WHERE id = ?1");
    bindInt(update, 1, playerId);
    bindText(update, 2, nickname);
    run(*connection, update, "rename a player");
    // SQLite counts matched rows, even when the new nickname equals the old one, so false means
    // that there is no such player.
    const bool changed = sqlite3_changes(connection->handle()) > 0;
    transaction.commit();
    return changed;
}

std::optional<Player> SqliteStorage::playerByTokenHash(std::string_view tokenHash) {
    auto connection = pool_.acquire();
    const ScopedStatement select =
        connection->statement("SELECT id, nickname FROM players WHERE token_hash = ?1");
    bindText(select, 1, tokenHash);
    if (!nextRow(*connection, select, "find a player"))
        return std::nullopt;
    return Player{sqlite3_column_int64(select, 0), columnText(select, 1)};
}

bool SqliteStorage::deletePlayer(std::int64_t playerId) {
    auto connection = pool_.acquire();
    SqliteTransaction transaction(*connection);
    // Attempts and their records go with the player (ON DELETE CASCADE), in the same statement.
    const ScopedStatement remove = connection->statement("DELETE FROM players WHERE id = ?1");
    bindInt(remove, 1, playerId);
    run(*connection, remove, "delete a player");
    // Rows removed by the cascade are not in this count; it tells only whether the player's own
    // row was there.
    const bool changed = sqlite3_changes(connection->handle()) > 0;
    transaction.commit();
    return changed;
}

// The first seed stored for a date wins. If 7 is stored and a later call brings 9, the insert is
// ignored and 7 is returned, so callers must use the result and not the number they drew.
std::uint64_t SqliteStorage::daySeed(std::string_view date, std::uint64_t drawn) {
    auto connection = pool_.acquire();
    SqliteTransaction transaction(*connection);
    const ScopedStatement insert =
        connection->statement("INSERT OR IGNORE INTO days (date, seed) VALUES (?1, ?2)");
    bindText(insert, 1, date);
    // SQLite integers are signed, so a seed above the signed range is stored as a negative number:
    // 18446744073709551615 becomes -1, and the cast after the read turns it back.
    bindInt(insert, 2, static_cast<std::int64_t>(drawn));
    run(*connection, insert, "store a day's seed");
    std::uint64_t seed = 0;
    {
        // The inner block resets the select before the commit; left on its row, it would keep a
        // read snapshot open past it.
        const ScopedStatement select = connection->statement("SELECT seed FROM days WHERE date = ?1");
        bindText(select, 1, date);
        if (!nextRow(*connection, select, "read a day's seed"))
            throw StorageError("a day's seed vanished");
        seed = static_cast<std::uint64_t>(sqlite3_column_int64(select, 0));
    }
    transaction.commit();
    return seed;
}

namespace {

// The order is fixed by attemptOf, which reads by position: a new column goes at the end, or every
// index after it shifts.
constexpr const char* attemptColumns =
    "id, player_id, date, seed, mode, rules_version, created_ms, expires_ms, state";

Attempt attemptOf(sqlite3_stmt* row) {
    Attempt attempt;
    attempt.id = sqlite3_column_int64(row, 0);
    attempt.playerId = sqlite3_column_int64(row, 1);
    attempt.date = columnText(row, 2);
    attempt.seed = static_cast<std::uint64_t>(sqlite3_column_int64(row, 3));
    attempt.mode = columnText(row, 4);
    attempt.rulesVersion = columnText(row, 5);
    attempt.createdAtMs = sqlite3_column_int64(row, 6);
    attempt.expiresAtMs = sqlite3_column_int64(row, 7);
    attempt.state = stateFromName(columnText(row, 8));
    return attempt;
}

} // namespace

// Returns what is stored, which may be an older attempt with another seed, mode or expiry than
// `fresh`. The id and state of `fresh` are not read: SQLite gives the id, and the state starts as
// 'open' by the column's default. An unknown player still throws, as OR IGNORE does not cover
// foreign keys.
OpenedAttempt SqliteStorage::openAttempt(const Attempt& fresh) {
    auto connection = pool_.acquire();
    SqliteTransaction transaction(*connection);
    const ScopedStatement insert = connection->statement(
        "INSERT OR IGNORE INTO attempts (player_id, date, seed, mode, rules_version, created_ms, expires_ms) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    bindInt(insert, 1, fresh.playerId);
    bindText(insert, 2, fresh.date);
    bindInt(insert, 3, static_cast<std::int64_t>(fresh.seed));
    bindText(insert, 4, fresh.mode);
    bindText(insert, 5, fresh.rulesVersion);
    bindInt(insert, 6, fresh.createdAtMs);
    bindInt(insert, 7, fresh.expiresAtMs);
    run(*connection, insert, "open an attempt");
    // Zero when the insert was ignored because the player already has an attempt for that date.
    // Read before any other write on this connection can change it.
    const bool created = sqlite3_changes(connection->handle()) > 0;
    Attempt stored;
    {
        const ScopedStatement select = connection->statement(
            std::string("SELECT ") + attemptColumns + " FROM attempts WHERE player_id = ?1 AND date = ?2");
        bindInt(select, 1, fresh.playerId);
        bindText(select, 2, fresh.date);
        if (!nextRow(*connection, select, "read an attempt"))
            throw StorageError("an attempt vanished");
        stored = attemptOf(select);
    }
    transaction.commit();
    return {std::move(stored), created};
}

std::optional<Attempt> SqliteStorage::attempt(std::int64_t attemptId) {
    auto connection = pool_.acquire();
    const ScopedStatement select =
        connection->statement(std::string("SELECT ") + attemptColumns + " FROM attempts WHERE id = ?1");
    bindInt(select, 1, attemptId);
    if (!nextRow(*connection, select, "read an attempt"))
        return std::nullopt;
    return attemptOf(select);
}

std::optional<std::string> SqliteStorage::lastAcceptedRecord(std::int64_t attemptId) {
    auto connection = pool_.acquire();
    // Ids grow with each insert, so the highest one is the latest accepted record, whether or not
    // it finished the attempt.
    const ScopedStatement select = connection->statement(
        "SELECT body FROM records WHERE attempt_id = ?1 AND accepted = 1 ORDER BY id DESC LIMIT 1");
    bindInt(select, 1, attemptId);
    if (!nextRow(*connection, select, "read a record"))
        return std::nullopt;
    return columnText(select, 0);
}

std::optional<Verdict> SqliteStorage::verdictFor(std::int64_t attemptId, std::string_view recordHash) {
    auto connection = pool_.acquire();
    return keptVerdict(*connection, attemptId, recordHash);
}

// Stores a judged record and moves its attempt on, under one write lock, so that two submissions
// cannot both find the attempt open and act on it.
SubmitResult SqliteStorage::submitRecord(const SubmittedRecord& record) {
    auto connection = pool_.acquire();
    SqliteTransaction transaction(*connection);
    // Checked before the state on purpose. A finishing record closes its attempt; when the same
    // record is sent again, it must get its first verdict back and not Closed. The early returns
    // here and below leave the transaction to roll back, with nothing written.
    if (std::optional<Verdict> kept = keptVerdict(*connection, record.attemptId, record.recordHash))
        return {SubmitOutcome::SameAsBefore, std::move(*kept)};
    std::optional<AttemptState> state;
    {
        const ScopedStatement select = connection->statement("SELECT state FROM attempts WHERE id = ?1");
        bindInt(select, 1, record.attemptId);
        if (nextRow(*connection, select, "read an attempt"))
            state = stateFromName(columnText(select, 0));
    }
    if (!state)
        return {SubmitOutcome::NoAttempt, {}};
    if (*state != AttemptState::Open)
        return {SubmitOutcome::Closed, {}};

    const ScopedStatement insert =
        connection->statement("INSERT INTO records (attempt_id, hash, body, finished, accepted, score, "
                              "reasons, flags, submitted_ms) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    bindInt(insert, 1, record.attemptId);
    bindText(insert, 2, record.recordHash);
    bindText(insert, 3, record.body);
    bindInt(insert, 4, record.finished ? 1 : 0);
    bindInt(insert, 5, record.verdict.accepted ? 1 : 0);
    bindInt(insert, 6, record.verdict.score);
    const std::string reasons = nlohmann::json(record.verdict.reasons).dump();
    const std::string flags = nlohmann::json(record.verdict.flags).dump();
    bindText(insert, 7, reasons);
    bindText(insert, 8, flags);
    bindInt(insert, 9, record.submittedAtMs);
    run(*connection, insert, "store a record");

    // An accepted record overwrites the score and time, even with a lower score; a refused one
    // leaves both. With 120 kept, an accepted 150 makes it 150, and a refused 900 then leaves 150
    // in the row, but the refused state takes the attempt off the board.
    const ScopedStatement update =
        connection->statement("UPDATE attempts SET state = ?2, score = CASE WHEN ?3 THEN ?4 ELSE score END, "
                              "finished_ms = CASE WHEN ?3 THEN ?5 ELSE finished_ms END WHERE id = ?1");
    // Refusal comes first, so a finished record that was refused does not finish the attempt. An
    // accepted, unfinished one leaves it open for more.
    const AttemptState next = !record.verdict.accepted ? AttemptState::Refused
                              : record.finished        ? AttemptState::Finished
                                                       : AttemptState::Open;
    bindInt(update, 1, record.attemptId);
    bindText(update, 2, stateName(next));
    bindInt(update, 3, record.verdict.accepted ? 1 : 0);
    bindInt(update, 4, record.verdict.score);
    bindInt(update, 5, record.submittedAtMs);
    run(*connection, update, "update an attempt");
    transaction.commit();
    return {SubmitOutcome::Stored, record.verdict};
}

// The sort follows the columns of the attempts_ranked index after the date. The shared condition
// names its columns without a table, so a column called score, state, date or expires_ms added to
// players would make this join ambiguous.
std::vector<RankEntry> SqliteStorage::boardSlice(SqliteConnection& connection, std::string_view date,
                                                 int offset, int limit, std::int64_t nowMs) {
    const ScopedStatement select = connection.statement(
        std::string("SELECT attempts.player_id, players.nickname, attempts.score FROM attempts "
                    "JOIN players ON players.id = attempts.player_id WHERE ") +
        ranked + " ORDER BY attempts.score DESC, attempts.finished_ms, attempts.id LIMIT ?3 OFFSET ?4");
    bindText(select, 1, date);
    bindInt(select, 2, nowMs);
    bindInt(select, 3, limit);
    bindInt(select, 4, offset);
    std::vector<RankEntry> board;
    while (nextRow(connection, select, "read a board"))
        board.push_back({offset + static_cast<int>(board.size()) + 1, sqlite3_column_int64(select, 0),
                         columnText(select, 1), sqlite3_column_int(select, 2)});
    return board;
}

std::vector<RankEntry> SqliteStorage::top(std::string_view date, int limit, std::int64_t nowMs) {
    auto connection = pool_.acquire();
    return boardSlice(*connection, date, 0, limit, nowMs);
}

std::optional<RankEntry> SqliteStorage::rankOf(std::string_view date, std::int64_t playerId,
                                               std::int64_t nowMs) {
    auto connection = pool_.acquire();
    // The player's attempt, if ranked, and how many ranked attempts stand before it.
    const ScopedStatement select = connection->statement(
        std::string("SELECT mine.score, players.nickname, (SELECT COUNT(*) FROM attempts WHERE ") + ranked +
        " AND (score > mine.score OR (score = mine.score AND (finished_ms < mine.finished_ms OR "
        "(finished_ms = mine.finished_ms AND id < mine.id))))) FROM attempts AS mine "
        "JOIN players ON players.id = mine.player_id WHERE mine.player_id = ?3 AND mine.date = ?1 "
        "AND mine.score IS NOT NULL AND (mine.state = 'finished' OR (mine.state = 'open' AND mine.expires_ms "
        "<= ?2))");
    bindText(select, 1, date);
    bindInt(select, 2, nowMs);
    bindInt(select, 3, playerId);
    if (!nextRow(*connection, select, "read a rank"))
        return std::nullopt;
    return RankEntry{sqlite3_column_int(select, 2) + 1, playerId, columnText(select, 1),
                     sqlite3_column_int(select, 0)};
}

std::vector<RankEntry> SqliteStorage::around(std::string_view date, std::int64_t playerId, int limit,
                                             std::int64_t nowMs) {
    // The rank's connection is given back before the slice leases one, so a thread never holds two
    // and a pool of one is enough.
    const std::optional<RankEntry> mine = rankOf(date, playerId, nowMs);
    if (!mine)
        return {};
    // Up to `limit` neighbours on each side. Rank 5 with limit 2 gives first 3, offset 2 and 5
    // rows: ranks 3 to 7. Rank 1 is held at first 1 and reads 3 rows, ranks 1 to 3.
    const int first = std::max(1, mine->rank - limit);
    auto connection = pool_.acquire();
    return boardSlice(*connection, date, first - 1, mine->rank - first + 1 + limit, nowMs);
}

// Counting attempts counts players, as each has at most one a day. An open attempt with a score
// that expires at 1000 is left out at 999 and counted from 1000 on.
int SqliteStorage::rankedPlayers(std::string_view date, std::int64_t nowMs) {
    auto connection = pool_.acquire();
    const ScopedStatement select =
        connection->statement(std::string("SELECT COUNT(*) FROM attempts WHERE ") + ranked);
    bindText(select, 1, date);
    bindInt(select, 2, nowMs);
    // COUNT gives exactly one row even for an empty board, so the result needs no check.
    nextRow(*connection, select, "count a board");
    return sqlite3_column_int(select, 0);
}

void SqliteStorage::storeEvents(const std::vector<AnalyticsEvent>& events, std::int64_t receivedAtMs) {
    auto connection = pool_.acquire();
    // One transaction for the whole list: one failing event drops them all, and the log is synced
    // once instead of once per event.
    SqliteTransaction transaction(*connection);
    for (const AnalyticsEvent& event : events) {
        // Scoped to the loop's body, so that the kept statement is reset before the next event
        // binds to it.
        const ScopedStatement insert = connection->statement(
            "INSERT INTO events (name, time, run_id, received_ms) VALUES (?1, ?2, ?3, ?4)");
        bindText(insert, 1, event.name);
        bindText(insert, 2, event.time);
        bindText(insert, 3, event.runId);
        bindInt(insert, 4, receivedAtMs);
        run(*connection, insert, "store an event");
    }
    transaction.commit();
}

std::int64_t SqliteStorage::eventCount() {
    auto connection = pool_.acquire();
    const ScopedStatement select = connection->statement("SELECT COUNT(*) FROM events");
    nextRow(*connection, select, "count events");
    return sqlite3_column_int64(select, 0);
}

} // namespace server
