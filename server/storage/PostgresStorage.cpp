/*
 * Keeps players, attempts, records and events in PostgreSQL, and answers rank questions through
 * the mirror when a Redis client was given, else from the board's own queries. An attempt is
 * opened once per player and date, takes records while its state is open, and is closed by a
 * finished or a refused one. Changes to a board are committed first and told to the mirror
 * afterwards, so Redis can lag behind but is not told of a change that failed. Database work runs
 * inside guarded, which gives callers one error type for a lost database and a busy pool.
 */
#include "server/storage/PostgresStorage.h"

#include "server/storage/PostgresSchema.h"
#include "server/storage/StorageError.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

// Statement parameters travel as text, so integers are written in decimal before they are bound.
std::string text(std::int64_t value) {
    return std::to_string(value);
}

// Runs a storage call, turning what PostgreSQL's clients throw into the StorageError the server
// answers 503 for.
template <typename Call> auto guarded(std::string_view what, Call&& call) -> decltype(call()) {
    // Just these two types are translated. Another exception, such as a JSON parse error from
    // stringsOf, passes through as it is. The label goes in front of the message, as in "count
    // events: ...".
    try {
        return call();
    } catch (const PgError& error) {
        throw StorageError(std::string(what) + ": " + error.what());
    } catch (const PoolExhausted& error) {
        throw StorageError(std::string(what) + ": " + error.what());
    }
}

// attemptAt reads these by position, 0 to 8, so a column added or moved here must be moved there
// too, and attemptForRecord's own columns, which start at 9, shift with it. A query using the list
// must name the attempts table "a".
constexpr const char* attemptColumns =
    "a.id, a.player_id, a.date, a.seed, a.mode, a.rules_version, a.created_ms, a.expires_ms, a.state";

// Expects the row to begin with attemptColumns; columns after those are left for the caller.
Attempt attemptAt(const PgResult& rows, int row) {
    Attempt attempt;
    attempt.id = rows.integer(row, 0);
    attempt.playerId = rows.integer(row, 1);
    attempt.date = std::string(rows.text(row, 2));
    // The column is a signed bigint and the seed unsigned: this cast undoes the one made on
    // writing. A seed of 18446744073709551615 is stored as -1 and comes back unchanged.
    attempt.seed = static_cast<std::uint64_t>(rows.integer(row, 3));
    attempt.mode = std::string(rows.text(row, 4));
    attempt.rulesVersion = std::string(rows.text(row, 5));
    attempt.createdAtMs = rows.integer(row, 6);
    attempt.expiresAtMs = rows.integer(row, 7);
    attempt.state = stateFromName(rows.text(row, 8));
    return attempt;
}

// Takes a JSON array of strings, as submitRecord writes it: "[]" gives an empty vector, and any
// other shape throws.
std::vector<std::string> stringsOf(std::string_view json) {
    return nlohmann::json::parse(json).get<std::vector<std::string>>();
}

// On a connection inside a transaction, or on the pool as a statement of its own.
template <typename Runner>
std::optional<Verdict> keptVerdict(Runner& runner, std::int64_t attemptId, std::string_view hash) {
    // At most one row can match, since a record's hash is unique within its attempt.
    auto rows = runner.exec(
        "SELECT accepted, score, reasons::text, flags::text FROM records WHERE attempt_id = $1 AND hash = $2",
        {text(attemptId), std::string(hash)});
    if (rows.empty())
        return std::nullopt;
    // PostgreSQL writes a boolean as "t" or "f" in its text form.
    return Verdict{rows.text(0, 0) == "t", static_cast<int>(rows.integer(0, 1)), stringsOf(rows.text(0, 2)),
                   stringsOf(rows.text(0, 3))};
}

// A submission's outcome, with the line it put on its day's board (if it did) for Redis.
struct Submitted {
    SubmitResult result;
    std::string date;
    // Filled for a finished attempt only. An accepted record that leaves the attempt open updates
    // its score in PostgreSQL but puts no line here.
    std::optional<BoardLine> ranked;
};

} // namespace

// Members are built in the order the class declares them: board_ keeps a reference to pool_, and
// the mirror is given both the Redis client and board_, so the pool must stay declared first and
// the mirror last.
PostgresStorage::PostgresStorage(PgPoolSettings settings, std::shared_ptr<RedisClient> ranks,
                                 BoardMirrorSettings mirror)
    : pool_(std::move(settings)), board_(pool_), redis_(std::move(ranks)) {
    // Comes before the mirror is made, so the tables exist by the time anything can ask for a
    // board. A failure leaves the constructor as a StorageError.
    guarded("migrate the schema", [&] { applyMigrations(pool_, postgresSchema()); });
    // With no client mirror_ stays null, which is the test the rank and write calls use to choose
    // their path.
    if (redis_)
        mirror_ = std::make_unique<BoardMirror>(*redis_, board_, mirror);
}

Player PostgresStorage::createPlayer(std::string_view nickname, std::string_view tokenHash) {
    return guarded("add a player", [&] {
        // The creation time is the database's clock, not this server's: epoch seconds times 1000,
        // so 12.345 becomes 12345. The id is the one the insert drew.
        auto rows = pool_.exec("INSERT INTO players (nickname, token_hash, created_ms) "
                               "VALUES ($1, $2, (extract(epoch FROM now()) * 1000)::bigint) RETURNING id",
                               {std::string(nickname), std::string(tokenHash)});
        return Player{rows.integer(0, 0), std::string(nickname)};
    });
}

bool PostgresStorage::renamePlayer(std::int64_t playerId, std::string_view nickname) {
    return guarded("rename a player", [&] {
        // Read before the update, while the lines still carry the old nickname. It is part of the
        // text Redis stores, so the old entries can be found only with it.
        auto before = board_.linesOfPlayer(playerId);
        bool renamed = pool_
                           .exec("UPDATE players SET nickname = $2 WHERE id = $1",
                                 {text(playerId), std::string(nickname)})
                           .affected() > 0;
        // An unknown player changes no row: the call answers false and the mirror is left alone.
        if (renamed && mirror_)
            mirror_->linesRenamed(before, nickname);
        return renamed;
    });
}

std::optional<Player> PostgresStorage::playerByTokenHash(std::string_view tokenHash) {
    return guarded("find a player", [&]() -> std::optional<Player> {
        auto rows =
            pool_.exec("SELECT id, nickname FROM players WHERE token_hash = $1", {std::string(tokenHash)});
        if (rows.empty())
            return std::nullopt;
        return Player{rows.integer(0, 0), std::string(rows.text(0, 1))};
    });
}

bool PostgresStorage::deletePlayer(std::int64_t playerId) {
    return guarded("delete a player", [&] {
        // Must run before the delete: the cascade takes away the attempts these lines are read
        // from.
        auto lines = board_.linesOfPlayer(playerId);
        // Attempts and records go with the player (ON DELETE CASCADE), in the same statement.
        bool deleted = pool_.exec("DELETE FROM players WHERE id = $1", {text(playerId)}).affected() > 0;
        if (deleted && mirror_)
            mirror_->linesRemoved(lines);
        return deleted;
    });
}

// The first seed stored for a date wins. If one server stores 7 and another then calls with 9, the
// second insert does nothing and both get 7.
std::uint64_t PostgresStorage::daySeed(std::string_view date, std::uint64_t drawn) {
    return guarded("store a day's seed", [&] {
        return pool_.transact([&](PgConnection& connection) {
            connection.exec("INSERT INTO days (date, seed) VALUES ($1, $2) ON CONFLICT (date) DO NOTHING",
                            {std::string(date), text(static_cast<std::int64_t>(drawn))});
            // Read back instead of returning the drawn value, since the insert may have met a seed
            // stored earlier.
            auto rows = connection.exec("SELECT seed FROM days WHERE date = $1", {std::string(date)});
            return static_cast<std::uint64_t>(rows.integer(0, 0));
        });
    });
}

OpenedAttempt PostgresStorage::openAttempt(const Attempt& fresh) {
    return guarded("open an attempt", [&] {
        return pool_.transact([&](PgConnection& connection) {
            // A player's second opening on a date inserts nothing. The attempt returned is then
            // the earlier one, with its own seed, rules version, expiry and state, not the values
            // in fresh.
            auto inserted = connection.exec(
                "INSERT INTO attempts (player_id, date, seed, mode, rules_version, created_ms, expires_ms) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (player_id, date) DO NOTHING",
                {text(fresh.playerId), fresh.date, text(static_cast<std::int64_t>(fresh.seed)), fresh.mode,
                 fresh.rulesVersion, text(fresh.createdAtMs), text(fresh.expiresAtMs)});
            auto rows = connection.exec(std::string("SELECT ") + attemptColumns +
                                            " FROM attempts a WHERE a.player_id = $1 AND a.date = $2",
                                        {text(fresh.playerId), fresh.date});
            if (rows.empty())
                throw StorageError("an attempt vanished");
            // One affected row means this call made the attempt; zero means it was already there.
            return OpenedAttempt{attemptAt(rows, 0), inserted.affected() == 1};
        });
    });
}

std::optional<Attempt> PostgresStorage::attempt(std::int64_t attemptId) {
    return guarded("read an attempt", [&]() -> std::optional<Attempt> {
        auto rows = pool_.exec(std::string("SELECT ") + attemptColumns + " FROM attempts a WHERE a.id = $1",
                               {text(attemptId)});
        if (rows.empty())
            return std::nullopt;
        return attemptAt(rows, 0);
    });
}

std::optional<std::string> PostgresStorage::lastAcceptedRecord(std::int64_t attemptId) {
    return guarded("read a record", [&]() -> std::optional<std::string> {
        // Ids grow as records are inserted, so the highest accepted id is the latest accepted
        // record. Refused records are passed over, even when newer.
        auto rows =
            pool_.exec("SELECT body FROM records WHERE attempt_id = $1 AND accepted ORDER BY id DESC LIMIT 1",
                       {text(attemptId)});
        if (rows.empty())
            return std::nullopt;
        return std::string(rows.text(0, 0));
    });
}

std::optional<Verdict> PostgresStorage::verdictFor(std::int64_t attemptId, std::string_view recordHash) {
    // One statement: no transaction of its own, one round trip fewer each way.
    return guarded("read a verdict", [&] { return keptVerdict(pool_, attemptId, recordHash); });
}

AttemptForRecord PostgresStorage::attemptForRecord(std::int64_t attemptId, std::string_view recordHash) {
    return guarded("read an attempt", [&] {
        // Gathers in one round trip what attempt, verdictFor and lastAcceptedRecord would fetch in
        // three. The left joins keep the attempt's row when it has no such record or no accepted
        // one, and the unique hash and LIMIT 1 keep it to a single row.
        auto rows =
            pool_.exec(std::string("SELECT ") + attemptColumns +
                           ", k.accepted, k.score, k.reasons::text, k.flags::text, last.body FROM attempts a "
                           "LEFT JOIN records k ON k.attempt_id = a.id AND k.hash = $2 "
                           "LEFT JOIN LATERAL (SELECT body FROM records WHERE attempt_id = a.id AND accepted "
                           "ORDER BY id DESC LIMIT 1) last ON true WHERE a.id = $1",
                       {text(attemptId), std::string(recordHash)});
        AttemptForRecord found;
        // No such attempt: the result goes back with nothing filled in.
        if (rows.empty())
            return found;
        found.attempt = attemptAt(rows, 0);
        // records.accepted cannot be null in the table, so a null here means the join found no
        // record with this hash.
        if (!rows.isNull(0, 9))
            found.kept = Verdict{rows.text(0, 9) == "t", static_cast<int>(rows.integer(0, 10)),
                                 stringsOf(rows.text(0, 11)), stringsOf(rows.text(0, 12))};
        // The same holds for body: null means no record of the attempt was accepted, while an
        // empty text would still count as one.
        if (!rows.isNull(0, 13))
            found.lastAccepted = std::string(rows.text(0, 13));
        return found;
    });
}

SubmitResult PostgresStorage::submitRecord(const SubmittedRecord& record) {
    // Refusal is tested first, so a refused record closes the attempt as Refused even if it claims
    // to be finished. The refused form of the update leaves score and finish time as they were.
    const AttemptState next = !record.verdict.accepted ? AttemptState::Refused
                              : record.finished        ? AttemptState::Finished
                                                       : AttemptState::Open;
    // One statement, so one round trip and its own transaction: the attempt's row is locked (two
    // servers given records of one attempt take turns, the second seeing the first's outcome),
    // the record stored if the attempt is open and the record new, and the attempt's state moved
    // on. A record stored before (a resend, or this statement run again after a connection lost
    // its answer) stores nothing and is answered with its kept verdict.
    const std::string newState = record.verdict.accepted
                                     ? "UPDATE attempts SET state = $10, score = $6, finished_ms = $9 "
                                     : "UPDATE attempts SET state = $10 ";
    // The last SELECT reads "locked", so state, score and finish are those from before the update;
    // only the count from "changed" tells whether this call stored anything. The parts are
    // chained: if the attempt is not open or the hash is known, "stored" returns no row and
    // "changed" has nothing to update.
    const std::string sql =
        "WITH locked AS (SELECT a.id, a.state, a.date, a.player_id, p.nickname, a.score, a.finished_ms "
        "FROM attempts a JOIN players p ON p.id = a.player_id WHERE a.id = $1 FOR UPDATE OF a), "
        "stored AS (INSERT INTO records (attempt_id, hash, body, finished, accepted, score, reasons, flags, "
        "submitted_ms) SELECT id, $2::text, $3::text, $4::boolean, $5::boolean, $6::integer, $7::jsonb, "
        "$8::jsonb, $9::bigint FROM locked WHERE state = 'open' "
        "ON CONFLICT (attempt_id, hash) DO NOTHING RETURNING attempt_id), "
        "changed AS (" +
        newState +
        "FROM stored WHERE attempts.id = stored.attempt_id RETURNING attempts.id) "
        "SELECT state, date, player_id, nickname, score, finished_ms, (SELECT count(*) FROM changed) "
        "FROM locked";
    auto submitted = guarded("store a record", [&]() -> Submitted {
        auto rows = pool_.exec(
            sql, {text(record.attemptId), record.recordHash, record.body, record.finished ? "t" : "f",
                  record.verdict.accepted ? "t" : "f", text(record.verdict.score),
                  nlohmann::json(record.verdict.reasons).dump(), nlohmann::json(record.verdict.flags).dump(),
                  text(record.submittedAtMs), std::string(stateName(next))});
        // No row could be locked, so the attempt does not exist.
        if (rows.empty())
            return {{SubmitOutcome::NoAttempt, {}}, "", std::nullopt};
        // Starts from the stored case; the branches below replace the result when nothing was
        // stored.
        Submitted outcome{
            {SubmitOutcome::Stored, record.verdict}, std::string(rows.text(0, 1)), std::nullopt};
        // The two zeros are placeholders for score and finish time. The line is handed on only
        // after a branch below has set both.
        BoardLine line{record.attemptId, rows.integer(0, 2), std::string(rows.text(0, 3)), 0, 0};
        if (rows.integer(0, 6) == 1) {
            if (next == AttemptState::Finished) {
                // Taken from the submission, because the returned row predates the update: an
                // attempt finished by its first record still shows a null score there.
                line.score = record.verdict.score;
                line.finishedMs = record.submittedAtMs;
                outcome.ranked = line;
            }
            return outcome;
        }
        // Nothing stored: the attempt was over (its state as the lock found it), or this record
        // is in already.
        auto kept = keptVerdict(pool_, record.attemptId, record.recordHash);
        // The lookup is a statement of its own, so it also sees a record that another server
        // committed while the first statement waited for the lock. No verdict plus a closed state
        // means a new record came too late; no verdict plus an open state fits neither case and is
        // an error.
        if (!kept) {
            if (stateFromName(rows.text(0, 0)) == AttemptState::Open)
                throw StorageError("a record was neither stored nor found");
            return {{SubmitOutcome::Closed, {}}, outcome.date, std::nullopt};
        }
        outcome.result = {SubmitOutcome::SameAsBefore, std::move(*kept)};
        // Any resent record of a finished attempt offers the line again, not just the finishing
        // one. Score and finish come from the attempt's row: resending an early record worth 10
        // after a finish worth 50 still ranks 50.
        if (stateFromName(rows.text(0, 0)) == AttemptState::Finished && !rows.isNull(0, 4)) {
            line.score = static_cast<int>(rows.integer(0, 4));
            line.finishedMs = rows.integer(0, 5);
            outcome.ranked = line;
        }
        return outcome;
    });
    // Committed: only now does the line go to Redis. A server killed here leaves Redis behind;
    // the same record sent again, or the next count of the board, puts it there.
    if (submitted.ranked && mirror_) {
        // The line goes in before its rank is asked for, so the rank can count it.
        mirror_->lineRanked(submitted.date, *submitted.ranked);
        // The line is known here: its rank costs PostgreSQL no lookup of it.
        submitted.result.rank = mirror_->rankOfLine(submitted.date, *submitted.ranked, record.submittedAtMs);
    }
    return submitted.result;
}

std::vector<RankEntry> PostgresStorage::top(std::string_view date, int limit, std::int64_t nowMs) {
    // Mirror calls are guarded as well, because the mirror was given the board and may fall back
    // to PostgreSQL.
    return guarded("read a board", [&] {
        return mirror_ ? mirror_->top(date, limit, nowMs) : board_.top(date, limit, nowMs);
    });
}

std::vector<RankEntry> PostgresStorage::around(std::string_view date, std::int64_t playerId, int limit,
                                               std::int64_t nowMs) {
    return guarded("read a board", [&] {
        return mirror_ ? mirror_->around(date, playerId, limit, nowMs)
                       : board_.around(date, playerId, limit, nowMs);
    });
}

std::optional<RankEntry> PostgresStorage::rankOf(std::string_view date, std::int64_t playerId,
                                                 std::int64_t nowMs) {
    return guarded("read a rank", [&] {
        return mirror_ ? mirror_->rankOf(date, playerId, nowMs) : board_.rankOf(date, playerId, nowMs);
    });
}

int PostgresStorage::rankedPlayers(std::string_view date, std::int64_t nowMs) {
    // Counts lines on the board at nowMs, which can be fewer than the day's attempts: open ones
    // that have not expired are not on it.
    return guarded("count a board",
                   [&] { return mirror_ ? mirror_->count(date, nowMs) : board_.count(date, nowMs); });
}

void PostgresStorage::storeEvents(const std::vector<AnalyticsEvent>& events, std::int64_t receivedAtMs) {
    guarded("store events", [&] {
        // One transaction for the whole batch: if the fifth insert fails, the first four are
        // undone too.
        pool_.transact([&](PgConnection& connection) {
            for (const AnalyticsEvent& event : events)
                connection.exec(
                    "INSERT INTO events (name, time, run_id, received_ms) VALUES ($1, $2, $3, $4)",
                    {event.name, event.time, event.runId, text(receivedAtMs)});
        });
    });
}

std::int64_t PostgresStorage::eventCount() {
    // count(*) returns one row even for an empty table, so row 0 can be read without a check.
    return guarded("count events", [&] { return pool_.exec("SELECT count(*) FROM events").integer(0, 0); });
}

} // namespace server
