/*
 * Checks the connection pool and the migrations against a real PostgreSQL shared by the whole
 * suite. Each test builds its own pool, with limits small enough to be reached in a fraction of a
 * second or an outage long enough to matter. Because the database outlives the test, tests that
 * create tables drop them and tests that stop the server start it again before they end. Where
 * PostgreSQL is not installed the shared pointer stays null and the tests skip.
 */
#include "server/engines/postgres/PgMigrations.h"
#include "server/engines/postgres/PgPool.h"
#include "tests/support/LocalPostgres.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace server;
using testsupport::LocalPostgres;

namespace {

class PostgresTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (LocalPostgres::available())
            database = new LocalPostgres();
    }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }
    void SetUp() override {
        if (!database)
            GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/install-deps installs it)";
    }

    // Reads the shared database's URL, so it may be called only once SetUp has found a database.
    static PgPoolSettings settings(std::size_t connections = 4) {
        PgPoolSettings pool;
        pool.connection.url = database->url();
        pool.maxConnections = connections;
        return pool;
    }

    static LocalPostgres* database;
};

LocalPostgres* PostgresTest::database = nullptr;

TEST_F(PostgresTest, RunsParameterisedStatementsAndRollsBackAFailedTransaction) {
    PgPool pool(settings());
    pool.exec("CREATE TABLE notes (id integer PRIMARY KEY, body text)");
    pool.transact([](PgConnection& connection) {
        // The quote and the semicolon travel as a parameter, apart from the statement, so they are
        // stored as plain text and read back unchanged below.
        connection.exec("INSERT INTO notes VALUES ($1, $2)", {"1", "it's; DROP TABLE notes --"});
    });
    EXPECT_THROW(pool.transact([](PgConnection& connection) {
        connection.exec("INSERT INTO notes VALUES ($1, $2)", {"2", "kept?"});
        // Key 1 was committed by the first transaction, so this insert fails and takes row 2 of
        // the same transaction with it: one row is left.
        connection.exec("INSERT INTO notes VALUES ($1, $2)", {"1", "a taken key"});
    }),
                 PgError);
    auto rows = pool.exec("SELECT id, body FROM notes ORDER BY id");
    ASSERT_EQ(rows.rows(), 1);
    EXPECT_EQ(rows.text(0, 1), "it's; DROP TABLE notes --");
    pool.exec("DROP TABLE notes");
}

TEST_F(PostgresTest, ABusyPoolMakesTheNextCallerWaitThenGiveUp) {
    // The only connection is held for 600 ms and a caller waits at most 100 ms, so the second
    // caller gives up well before the first is done.
    auto bounded = settings(1);
    bounded.acquireWait = std::chrono::milliseconds(100);
    PgPool pool(bounded);
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        pool.transact([&](PgConnection& connection) {
            // Set inside the transaction, when the connection is already taken; setting it earlier
            // would let the main thread win the connection.
            holding = true;
            connection.exec("SELECT pg_sleep(0.6)");
        });
    });
    while (!holding)
        std::this_thread::yield();
    EXPECT_THROW(pool.exec("SELECT 1"), PoolExhausted);
    // The join returns after the connection has gone back to the pool, so the next statement must
    // succeed.
    holder.join();
    EXPECT_EQ(pool.exec("SELECT 1").text(0, 0), "1");
}

TEST_F(PostgresTest, AStatementPastItsTimeoutIsCancelledAndTheConnectionLives) {
    auto quick = settings(1);
    quick.connection.statementTimeout = std::chrono::milliseconds(150);
    PgPool pool(quick);
    try {
        pool.exec("SELECT pg_sleep(3)");
        FAIL() << "the statement was not cancelled";
    } catch (const PgError& error) {
        // 57014 is PostgreSQL's query_canceled: the server ended the statement and the session
        // goes on. With a pool of one, the SELECT 2 below shows that the pool is still usable.
        EXPECT_EQ(error.sqlState(), "57014");
        EXPECT_FALSE(error.connectionLost());
    }
    EXPECT_EQ(pool.exec("SELECT 2").text(0, 0), "2");
}

TEST_F(PostgresTest, ReconnectsAfterPostgresRestartsAndFailsClearlyWhileItIsDown) {
    auto brief = settings(2);
    brief.retryFor = std::chrono::milliseconds(300);
    PgPool pool(brief);
    // PostgreSQL serves each connection from a process of its own, so a different process id later
    // proves a different connection.
    auto before = pool.exec("SELECT pg_backend_pid()").integer(0, 0);

    // The server stays down until the call has failed, so the 300 ms of retrying must run out and
    // surface as a lost connection.
    database->stop();
    try {
        pool.exec("SELECT 1");
        FAIL() << "a stopped PostgreSQL answered";
    } catch (const PgError& error) {
        EXPECT_TRUE(error.connectionLost()) << error.what();
    }
    database->start();

    auto after = pool.exec("SELECT pg_backend_pid()").integer(0, 0);
    EXPECT_NE(before, after) << "the answer came from a new connection";
}

TEST_F(PostgresTest, ARestartWithinTheRetryTimeGoesUnnoticed) {
    auto patient = settings(2);
    patient.retryFor = std::chrono::milliseconds(8000);
    PgPool pool(patient);
    // Leaves an open connection in the pool, which the stop then breaks: the later statement has
    // to recover from it.
    pool.exec("SELECT 1");
    database->stop();
    // The server begins to start about 300 ms into the outage, while the main thread's statement
    // is already retrying with 8000 ms to spend.
    std::thread restarter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        database->start();
    });
    EXPECT_EQ(pool.exec("SELECT 3").text(0, 0), "3");
    restarter.join();
}

const std::vector<PgMigration> twoSteps = {
    {1, "scores",
     "CREATE TABLE scores (player text PRIMARY KEY, score integer NOT NULL);"
     "CREATE INDEX scores_by_score ON scores (score DESC)"},
    {2, "finish time", "ALTER TABLE scores ADD COLUMN finished_at timestamptz"},
};

TEST_F(PostgresTest, ServersMigratingAtOnceMakeOneSchemaAndApplyEachStepOnce) {
    constexpr int servers = 4;
    std::vector<std::vector<int>> applied(servers);
    std::vector<std::string> failures(servers);
    std::vector<std::thread> starting;
    // A pool for each thread stands for a server process of its own, so the migrations must agree
    // through the database and not through shared memory.
    for (int server = 0; server < servers; ++server)
        starting.emplace_back([&, server] {
            try {
                PgPool pool(settings(1));
                applied[server] = applyMigrations(pool, twoSteps);
            } catch (const std::exception& error) {
                failures[server] = error.what();
            }
        });
    for (auto& thread : starting)
        thread.join();
    // Which server applies a step is left open: one may return both and the others none, or two
    // may return one each. Only the sum is fixed.
    std::size_t steps = 0;
    for (int server = 0; server < servers; ++server) {
        EXPECT_EQ(failures[server], "") << "server " << server;
        steps += applied[server].size();
    }
    EXPECT_EQ(steps, 2u) << "each step applied by exactly one server";
    PgPool pool(settings(1));
    EXPECT_EQ(pool.exec("SELECT count(*) FROM schema_migrations").integer(0, 0), 2);
    // The columns are player, score and the finished_at of the second step.
    EXPECT_EQ(pool.exec("SELECT count(*) FROM information_schema.columns WHERE table_name = 'scores'")
                  .integer(0, 0),
              3);
    EXPECT_TRUE(applyMigrations(pool, twoSteps).empty()) << "a later start finds nothing to do";

    auto newer = twoSteps;
    // The column is added before the failing call, so a step that was not rolled back as a whole
    // would leave four columns.
    newer.push_back({3, "broken", "ALTER TABLE scores ADD COLUMN extra integer; SELECT no_such_function()"});
    EXPECT_THROW(applyMigrations(pool, newer), PgError);
    EXPECT_EQ(pool.exec("SELECT count(*) FROM information_schema.columns WHERE table_name = 'scores'")
                  .integer(0, 0),
              3)
        << "nothing of a failed step stays";

    // The list ends at version 1 while the database is at version 2.
    EXPECT_THROW(applyMigrations(pool, {twoSteps[0]}), std::runtime_error)
        << "a server older than the schema refuses to run on it";
    pool.exec("DROP TABLE scores");
    pool.exec("DROP TABLE schema_migrations");
}

} // namespace
