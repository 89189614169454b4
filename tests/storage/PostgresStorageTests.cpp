/*
 * Runs the storage against a real PostgreSQL and a real Redis, both started for each test, and
 * holds its boards against those read from PostgreSQL alone. Submissions go through the storage
 * under test; a second reader with its own connection gives the expected ranks. The tests stop and
 * restart either server, or remove a line from Redis, and then read the board again, since it is a
 * read that brings the repair. Times are passed in as arguments, so expiry is tested without
 * waiting.
 */
#include "server/storage/PostgresStorage.h"
#include "server/storage/StorageError.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/LocalRedis.h"

#include <gtest/gtest.h>
#include <random>

using namespace server;
using testsupport::LocalPostgres;
using testsupport::LocalRedis;

namespace {

// This date, the start time below and the date in the Redis keys used by the tests name the same
// day and must change together.
constexpr const char* today = "2027-01-04";
constexpr std::int64_t dayStartMs = 1'799'020'800'000; // 2027-01-04 00:00 UTC
// Two hours. The board helpers look at the day one hour in by default, when an attempt opened at
// its start has not expired.
constexpr std::int64_t lifetimeMs = 2 * 60 * 60 * 1000;

class PostgresStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so the pointers left empty here are
        // not used.
        if (!LocalPostgres::available() || !LocalRedis::available())
            GTEST_SKIP() << "PostgreSQL 15 or Redis is not installed (scripts/install-deps installs them)";
        postgres = std::make_unique<LocalPostgres>();
        redis = std::make_unique<LocalRedis>();
        PgPoolSettings pool;
        pool.connection.url = postgres->url();
        pool.retryFor = std::chrono::milliseconds(200);
        // Checked and counted at every read: the tests see each repair at once.
        storage = std::make_unique<PostgresStorage>(
            pool, std::make_shared<RedisClient>(RedisSettings{.url = redis->url()}),
            BoardMirrorSettings{.checkEvery = std::chrono::milliseconds(0),
                                .countEvery = std::chrono::milliseconds(0),
                                .retryRedisAfter = std::chrono::milliseconds(0)});
        // A pool of its own, so the expected values go neither through the storage under test nor
        // through Redis.
        PgPoolSettings truthPool = pool;
        truthPool.maxConnections = 1;
        truthConnections = std::make_unique<PgPool>(truthPool);
        truth = std::make_unique<PostgresBoard>(*truthConnections);
    }

    // A player whose attempt of today ends with `score`, finished at `finishedMs`; its attempt id.
    std::int64_t finishedGame(const std::string& nickname, int score, std::int64_t finishedMs) {
        auto player = storage->createPlayer(nickname, "hash-of-" + nickname);
        auto attempt = storage
                           ->openAttempt({0, player.id, today, 42, "daily", "1", dayStartMs,
                                          dayStartMs + lifetimeMs, AttemptState::Open})
                           .attempt;
        // The first flag marks the record as final, which closes the attempt and puts the player
        // on the board at once.
        SubmittedRecord record{attempt.id, "record-of-" + nickname, "{}",
                               true,       {true, score, {}, {}},   finishedMs};
        const SubmitResult result = storage->submitRecord(record);
        EXPECT_EQ(result.outcome, SubmitOutcome::Stored);
        // A rank given with the submission is the one PostgreSQL alone gives.
        if (result.rank) {
            // A rank may be absent from the answer, so a test that relies on it being there checks
            // this count.
            ++ranksGiven;
            EXPECT_EQ(result.rank, truth->rankOf(today, player.id, finishedMs)) << nickname;
        }
        return attempt.id;
    }
    int ranksGiven = 0;

    // The day's whole board, as Redis (or the fallback) answers it and as PostgreSQL alone has it.
    std::vector<RankEntry> board(std::int64_t nowMs = dayStartMs + lifetimeMs / 2) {
        // The limit of 1000 is far above the 60 players of the largest test, so a comparison
        // covers the whole board.
        return storage->top(today, 1000, nowMs);
    }
    std::vector<RankEntry> truthBoard(std::int64_t nowMs = dayStartMs + lifetimeMs / 2) {
        return truth->top(today, 1000, nowMs);
    }

    // Members are destroyed in reverse order: the readers go before their connections, and the
    // storage before the two servers it talks to.
    std::unique_ptr<LocalPostgres> postgres;
    std::unique_ptr<LocalRedis> redis;
    std::unique_ptr<PostgresStorage> storage;
    std::unique_ptr<PgPool> truthConnections;
    std::unique_ptr<PostgresBoard> truth;
};

TEST_F(PostgresStorageTest, AttemptsAndRecordsFollowTheRulesOfTheDay) {
    auto player = storage->createPlayer("Ann", "h1");
    EXPECT_EQ(storage->playerByTokenHash("h1")->id, player.id);
    EXPECT_EQ(storage->daySeed(today, 7), 7u);
    EXPECT_EQ(storage->daySeed(today, 8), 7u) << "the first seed drawn for a day stays";

    // The id passed in is 0; the one to use afterwards comes back with the opened attempt.
    Attempt fresh{
        0, player.id, today, 7, "daily", "1", dayStartMs, dayStartMs + lifetimeMs, AttemptState::Open};
    auto opened = storage->openAttempt(fresh);
    EXPECT_TRUE(opened.created);
    auto attempt = opened.attempt;
    auto again = storage->openAttempt(fresh);
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.attempt.id, attempt.id) << "one attempt per player per day";

    // Not final, so the attempt stays open and can still take the record that ends it.
    SubmittedRecord partial{attempt.id, "p", "{\"part\":1}", false, {true, 100, {}, {}}, dayStartMs + 1000};
    EXPECT_EQ(storage->submitRecord(partial).outcome, SubmitOutcome::Stored);
    auto partialAgain = storage->submitRecord(partial);
    EXPECT_EQ(partialAgain.outcome, SubmitOutcome::SameAsBefore) << "resent while the attempt is open";
    EXPECT_EQ(partialAgain.verdict, partial.verdict);
    EXPECT_EQ(storage->lastAcceptedRecord(attempt.id), "{\"part\":1}");
    // In one round trip, what the three separate calls answer.
    for (const auto& [attemptId, hash] : std::vector<std::pair<std::int64_t, std::string>>{
             {attempt.id, "p"}, {attempt.id, "new"}, {999999, "p"}}) {
        // The three cases are a hash already stored, a new hash for the same attempt, and an
        // attempt that does not exist.
        const AttemptForRecord found = storage->attemptForRecord(attemptId, hash);
        ASSERT_EQ(found.attempt.has_value(), storage->attempt(attemptId).has_value()) << attemptId;
        EXPECT_EQ(found.kept, found.attempt ? storage->verdictFor(attemptId, hash) : std::nullopt) << hash;
        EXPECT_EQ(found.lastAccepted, found.attempt ? storage->lastAcceptedRecord(attemptId) : std::nullopt);
    }
    EXPECT_EQ(storage->attemptForRecord(attempt.id, "p").kept, partial.verdict);
    EXPECT_EQ(storage->rankOf(today, player.id, dayStartMs + 2000), std::nullopt) << "not ranked while open";

    SubmittedRecord final{attempt.id, "f", "{}", true, {true, 900, {}, {"quick"}}, dayStartMs + 5000};
    EXPECT_EQ(storage->submitRecord(final).outcome, SubmitOutcome::Stored);
    // The same record is recognised even after the attempt closed, and gets its first verdict
    // again; a different one is turned away as closed.
    auto resent = storage->submitRecord(final);
    EXPECT_EQ(resent.outcome, SubmitOutcome::SameAsBefore);
    EXPECT_EQ(resent.verdict, final.verdict);
    SubmittedRecord other{attempt.id, "o", "{}", true, {true, 950, {}, {}}, dayStartMs + 6000};
    EXPECT_EQ(storage->submitRecord(other).outcome, SubmitOutcome::Closed);
    EXPECT_EQ(storage->submitRecord({999999, "x", "{}", true, {}, 0}).outcome, SubmitOutcome::NoAttempt);
    EXPECT_EQ(storage->rankOf(today, player.id, dayStartMs + 7000), (RankEntry{1, player.id, "Ann", 900}));

    EXPECT_TRUE(storage->renamePlayer(player.id, "Annie"));
    EXPECT_EQ(board(), (std::vector<RankEntry>{{1, player.id, "Annie", 900}}))
        << "the board shows the new name";
    EXPECT_EQ(board(), truthBoard());

    storage->storeEvents({{"game_start", "2027-01-04T10:00:00Z", "run-1"}}, dayStartMs);
    EXPECT_EQ(storage->eventCount(), 1);

    EXPECT_TRUE(storage->deletePlayer(player.id));
    EXPECT_TRUE(board().empty()) << "the player's line left Redis with them";
    // The second deletion finds no player and says so instead of failing.
    EXPECT_FALSE(storage->deletePlayer(player.id));
}

TEST_F(PostgresStorageTest, RedisRanksAsPostgresDoesTiesGoingToTheEarlierFinish) {
    // The fixed seed repeats the same board. Five scores and four finish times make 20 pairs for
    // 60 players, so some players must tie on both.
    std::mt19937 random(7);
    for (int player = 0; player < 60; ++player)
        // Few scores and few finish times: many ties on both.
        finishedGame("p" + std::to_string(player), 100 * static_cast<int>(random() % 5),
                     dayStartMs + 1000 * static_cast<std::int64_t>(random() % 4));
    EXPECT_EQ(ranksGiven, 60) << "with Redis up, each submission's answer has its rank from Redis";
    auto expected = truthBoard();
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(board(), expected);
    // Without this the test would also pass if PostgreSQL had answered every read.
    EXPECT_GT(storage->mirror()->readsFromRedis(), 0);
    auto now = dayStartMs + lifetimeMs / 2;
    for (const auto& line : expected) {
        EXPECT_EQ(storage->rankOf(today, line.playerId, now), line);
        // Asked for every player, so the first and last places, with fewer neighbours on one side,
        // are covered too.
        EXPECT_EQ(storage->around(today, line.playerId, 2, now), truth->around(today, line.playerId, 2, now));
    }
    EXPECT_EQ(storage->rankedPlayers(today, now), 60);
}

TEST_F(PostgresStorageTest, RedisRestartedEmptyIsRebuiltFromPostgres) {
    for (int player = 0; player < 20; ++player)
        finishedGame("p" + std::to_string(player), 10 * player, dayStartMs + player);
    EXPECT_EQ(board(), truthBoard());

    redis->stop();
    // Taken after the stop and before the next read, so a later rise shows that PostgreSQL stood
    // in.
    auto fromPostgres = storage->mirror()->readsFromPostgres();
    EXPECT_EQ(board(), truthBoard()) << "Redis gone: PostgreSQL answers";
    finishedGame("late", 5000, dayStartMs + 100); // accepted while Redis is down
    EXPECT_EQ(board(), truthBoard());
    EXPECT_GT(storage->mirror()->readsFromPostgres(), fromPostgres);

    redis->start();
    auto expected = truthBoard();
    // This read brings the rebuild, so it has to come before the count below: 20 lines from before
    // the stop and the late one make 21.
    EXPECT_EQ(board(), expected);
    RedisClient direct(RedisSettings{.url = redis->url()});
    EXPECT_EQ(direct.zcard("bingo:board:{2027-01-04}"), 21)
        << "rebuilt, with the line added while it was down";
    // The rebuild is over by now, so the next read must be served by Redis again.
    auto fromRedis = storage->mirror()->readsFromRedis();
    EXPECT_EQ(board(), expected);
    EXPECT_GT(storage->mirror()->readsFromRedis(), fromRedis);
}

TEST_F(PostgresStorageTest, ALineRedisMissedIsPutBack) {
    for (int player = 0; player < 10; ++player)
        finishedGame("p" + std::to_string(player), 10 * player, dayStartMs + player);
    auto expected = truthBoard();
    ASSERT_EQ(board(), expected);
    // As if the server that committed it was killed before its ZADD.
    RedisClient direct(RedisSettings{.url = redis->url()});
    auto top = direct.zrevrange("bingo:board:{2027-01-04}", 0, 0);
    // Removes the top line behind the storage's back, which leaves nine in Redis and ten in
    // PostgreSQL.
    direct.command("bingo:board:{2027-01-04}", {"ZREM", "bingo:board:{2027-01-04}", top.at(0).member});
    EXPECT_EQ(board(), expected);
    // The right board alone could have come from PostgreSQL; ten members show that the line is in
    // Redis again.
    EXPECT_EQ(direct.zcard("bingo:board:{2027-01-04}"), 10);
}

TEST_F(PostgresStorageTest, AnAttemptGivenUpJoinsTheBoardWhenItExpires) {
    finishedGame("done", 300, dayStartMs + 10);
    auto player = storage->createPlayer("quit", "hq");
    auto attempt = storage
                       ->openAttempt({0, player.id, today, 42, "daily", "1", dayStartMs,
                                      dayStartMs + lifetimeMs, AttemptState::Open})
                       .attempt;
    storage->submitRecord({attempt.id, "part", "{}", false, {true, 500, {}, {}}, dayStartMs + 20});
    // One millisecond before the attempt expires only the finished game is ranked. One millisecond
    // after, the partial record's 500 counts and goes ahead of the 300.
    EXPECT_EQ(board(dayStartMs + lifetimeMs - 1).size(), 1u);
    auto after = board(dayStartMs + lifetimeMs + 1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], (RankEntry{1, player.id, "quit", 500}));
    EXPECT_EQ(after, truthBoard(dayStartMs + lifetimeMs + 1));
}

TEST_F(PostgresStorageTest, PostgresDownIsAStorageErrorAndItsReturnIsNoticed) {
    finishedGame("ann", 10, dayStartMs);
    postgres->stop();
    EXPECT_THROW(storage->createPlayer("bob", "hb"), StorageError);
    postgres->start();
    // The same storage object is used after the restart, so it has to recover its connections by
    // itself.
    EXPECT_EQ(storage->createPlayer("bob", "hb").nickname, "bob");
}

} // namespace
