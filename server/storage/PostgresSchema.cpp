/*
 * Holds the database's tables and indexes as numbered SQL steps. The storage's constructor hands
 * them to applyMigrations before it runs any other query. Deleting a player cascades to the
 * attempts and from there to their records, while days and events refer to no player and stay. The
 * storage's ON CONFLICT clauses lean on the uniqueness declared here: one attempt per player and
 * date, one record per attempt and hash, one seed per date.
 */
#include "server/storage/PostgresSchema.h"

namespace server {

// The reference is to a function-local static, so it stays valid after the call, and threads that
// call it first at the same moment still build one list.
const std::vector<PgMigration>& postgresSchema() {
    // An attempt's score has no default and stays null until a record is accepted, so the indexes
    // with "score IS NOT NULL" leave out attempts that have nothing to rank.
    static const std::vector<PgMigration> steps = {
        {1, "players, days, attempts, records and events", R"sql(
CREATE TABLE players (
    id bigserial PRIMARY KEY,
    nickname text NOT NULL,
    token_hash text NOT NULL UNIQUE,
    created_ms bigint NOT NULL);
CREATE TABLE days (
    date text PRIMARY KEY,
    seed bigint NOT NULL);
CREATE TABLE attempts (
    id bigserial PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    date text NOT NULL,
    seed bigint NOT NULL,
    mode text NOT NULL,
    rules_version text NOT NULL,
    created_ms bigint NOT NULL,
    expires_ms bigint NOT NULL,
    state text NOT NULL DEFAULT 'open',
    score integer,
    finished_ms bigint,
    UNIQUE (player_id, date));
-- A day's board in rank order, and the attempts that join it when they expire given up.
CREATE INDEX attempts_board ON attempts (date, score DESC, finished_ms, id) WHERE score IS NOT NULL;
CREATE INDEX attempts_expiring ON attempts (date, expires_ms) WHERE state = 'open' AND score IS NOT NULL;
CREATE TABLE records (
    id bigserial PRIMARY KEY,
    attempt_id bigint NOT NULL REFERENCES attempts(id) ON DELETE CASCADE,
    hash text NOT NULL,
    body text NOT NULL,
    finished boolean NOT NULL,
    accepted boolean NOT NULL,
    score integer NOT NULL,
    reasons jsonb NOT NULL,
    flags jsonb NOT NULL,
    submitted_ms bigint NOT NULL,
    UNIQUE (attempt_id, hash));
CREATE INDEX records_flagged ON records (attempt_id) WHERE flags <> '[]'::jsonb;
CREATE TABLE events (
    id bigserial PRIMARY KEY,
    name text NOT NULL,
    time text NOT NULL,
    run_id text NOT NULL,
    received_ms bigint NOT NULL);
)sql"},
        {2, "the boards' lines by finish", R"sql(
-- A day's lines that finished by a moment: the count that tells whether the ranks in Redis are
-- behind, and the lines a rebuild may have missed.
CREATE INDEX attempts_finishes ON attempts (date, finished_ms) WHERE score IS NOT NULL;
)sql"},
        {3, "an attempt's last accepted record", R"sql(
-- Without it, "the attempt's last accepted record" walks the records' primary key backwards from
-- the newest until it meets one of the attempt's: through every record when the attempt has none,
-- which each new attempt's first record asks. It then grew with the table.
CREATE INDEX records_accepted ON records (attempt_id, id) WHERE accepted;
)sql"},
    };
    return steps;
}

} // namespace server
