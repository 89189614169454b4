// Faults of a deployment on loopback (PostgreSQL, a Redis Cluster, server instances behind
// haproxy) while a bounded load of submissions and reads runs through the balancer. Each test
// prints what it did and what it found.
#include "server/engines/postgres/PgPool.h"
#include "server/engines/redis/RedisClient.h"
#include "server/storage/PostgresBoard.h"
#include "server/storage/PostgresSchema.h"
#include "tests/cluster/ClusterLoad.h"
#include "tests/cluster/LocalCluster.h"
#include "tests/cluster/PlayedRecordJson.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace std::chrono_literals;
using testsupport::AcceptedRecord;
using testsupport::ClusterLoad;
using testsupport::LocalCluster;

namespace {

// Tests that need a load let ClusterLoad run while a callback makes the fault, then hold the
// returned report against PostgreSQL and the balancer. The helpers are static and take the cluster
// as an argument, since the fixture itself keeps no state.
class ClusterFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LocalCluster::available())
            GTEST_SKIP() << "PostgreSQL 15, Redis or haproxy is not installed (scripts/install-deps installs "
                            "them where it can): the cluster's fault tests are skipped";
    }

    static void say(const std::string& line) { fmt::print("[cluster] {}\n", line); }

    // Opens PostgreSQL directly, past the balancer and the servers, so that a check sees what is
    // stored and not what a server answers.
    static server::PgPool database(LocalCluster& cluster) {
        server::PgPoolSettings settings;
        settings.connection.url = cluster.postgres().url();
        settings.maxConnections = 2;
        return server::PgPool(settings);
    }

    // The accepted records PostgreSQL does not hold.
    static int missingFromPostgres(LocalCluster& cluster, const std::vector<AcceptedRecord>& accepted) {
        server::PgPool pool = database(cluster);
        int missing = 0;
        for (const auto& record : accepted) {
            // count(*) gives one row even when nothing matches, so row 0 can be read without a
            // check. A row that is stored but not marked accepted counts as missing too.
            auto rows = pool.exec("SELECT count(*) FROM records WHERE attempt_id = $1 AND accepted",
                                  {std::to_string(record.attemptId)});
            if (rows.integer(0, 0) == 0)
                ++missing;
        }
        return missing;
    }

    // The accepted records whose players do not see themselves on the board through the balancer.
    static int unranked(LocalCluster& cluster, const std::vector<AcceptedRecord>& accepted,
                        const std::string& date) {
        httplib::Client http(cluster.url());
        int missing = 0;
        for (const auto& record : accepted) {
            auto answer = http.Get(fmt::format("/v1/daily/{}/around-me?limit=0", date).c_str(),
                                   {{"Authorization", "Bearer " + record.token}});
            // The order matters: the body is parsed only after a status of 200, since parse throws
            // on text that is not JSON. An absent `me` counts like a null one, because operator[]
            // on a mutable object adds the key with a null.
            if (!answer || answer->status != 200 || nlohmann::json::parse(answer->body)["me"].is_null())
                ++missing;
        }
        return missing;
    }
};

TEST_F(ClusterFaultTest, AnInstanceKilledUnderLoadLosesNothingItAnsweredAccepted) {
    LocalCluster cluster(3);
    ClusterLoad load(cluster.url(), testsupport::playedRecordJson);
    // The callback runs on this thread while six clients submit on theirs. The instance stays
    // dead, so the checks after the load go through the balancer to the two that are left.
    auto report = load.run(6, 5s, 2000, [&] {
        std::this_thread::sleep_for(1500ms);
        cluster.instance(1).killHard();
        say(fmt::format("killed -9 the instance on port {} 1.5 s into the load", cluster.instance(1).port()));
    });
    say("load: " + report.summary());
    // Without a single accepted record both counts below would be 0, and the test would pass
    // having checked nothing.
    ASSERT_FALSE(report.accepted.empty());
    int missing = missingFromPostgres(cluster, report.accepted);
    int notRanked = unranked(cluster, report.accepted, report.date);
    say(fmt::format("{} answered accepted: {} missing from PostgreSQL, {} not ranked through the balancer",
                    report.accepted.size(), missing, notRanked));
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(notRanked, 0);
    // Clients send a record again for up to 15 s, so the kill may cost them retries, but no record
    // may run out of tries.
    EXPECT_EQ(report.gaveUp, 0);
}

TEST_F(ClusterFaultTest, RedisStoppedThenStartedEmptyIsRebuiltAndReadsGoOnFromPostgres) {
    LocalCluster cluster(2);
    ClusterLoad load(cluster.url(), testsupport::playedRecordJson);
    auto report = load.run(4, 5s, 2000, [&] {
        std::this_thread::sleep_for(1500ms);
        cluster.redis().stop();
        say("stopped every Redis node 1.5 s into the load");
        std::this_thread::sleep_for(2s);
        cluster.redis().start();
        say("started the Redis Cluster again, empty, 2 s later");
    });
    say("load: " + report.summary());
    // The load sends each read once, so a single answer other than 200 fails this: 40 reads with
    // 38 answered 200 leave 2. Indexing a status that never came gives 0.
    int failedReads = report.reads - report.readStatuses[200];
    EXPECT_EQ(failedReads, 0) << "reads answered from PostgreSQL while Redis was away";

    // The board as PostgreSQL alone ranks it, against what the balancer answers once rebuilt.
    server::PgPool pool = database(cluster);
    server::PostgresBoard truth(pool);
    auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    int lines = truth.count(report.date, nowMs);
    // The API gives at most the top 100.
    auto expected = truth.top(report.date, std::min(lines, 100), nowMs);
    server::RedisClient redis(server::RedisSettings{.url = cluster.redis().url()});
    // The escaped braces leave one literal pair around the date, as in bingo:board:{date}; Redis
    // Cluster hashes only the part in braces to choose a slot. The key must be the one the servers
    // write, or zcard finds nothing and counts 0.
    auto key = fmt::format("bingo:board:{{{}}}", report.date);
    httplib::Client http(cluster.url());
    auto rebuiltBy = std::chrono::steady_clock::now() + 15s;
    std::int64_t inRedis = 0;
    // With the load over, the count taken from PostgreSQL is a fixed target. Running out of time
    // only ends the loop; the last count seen then fails the comparison with `lines` below.
    while (std::chrono::steady_clock::now() < rebuiltBy) {
        http.Get(fmt::format("/v1/daily/{}/top?limit=1", report.date).c_str()); // reads start the rebuild
        inRedis = redis.zcard(key);
        if (inRedis == lines)
            break;
        std::this_thread::sleep_for(100ms);
    }
    // An instance may answer a board it kept up to a second ago, from before the last lines of
    // the others: the boards are compared once that second has passed.
    std::this_thread::sleep_for(1100ms);
    auto answer = http.Get(
        fmt::format("/v1/daily/{}/top?limit={}", report.date, std::max<std::size_t>(1, expected.size()))
            .c_str());
    ASSERT_TRUE(answer);
    auto entries = nlohmann::json::parse(answer->body).value("entries", nlohmann::json::array());
    int differing = 0;
    // The bounds test comes first so that a short answer is not indexed past its end: with 10
    // lines expected and 8 answered, the last 2 count as differing.
    for (std::size_t index = 0; index < expected.size(); ++index)
        if (index >= entries.size() || entries[index].value("rank", 0) != expected[index].rank ||
            entries[index].value("nickname", "") != expected[index].nickname ||
            entries[index].value("score", 0) != expected[index].score)
            ++differing;
    say(fmt::format(
        "after the restart: Redis holds {} lines, PostgreSQL ranks {}; the balancer's top {} differs "
        "from PostgreSQL's ranking in {} places",
        inRedis, lines, entries.size(), differing));
    EXPECT_EQ(inRedis, lines);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(missingFromPostgres(cluster, report.accepted), 0);
}

TEST_F(ClusterFaultTest, PostgresRestartedIsAnswered503AndRecoveredFromByItself) {
    LocalCluster cluster(2);
    ClusterLoad load(cluster.url(), testsupport::playedRecordJson);
    int downAnswer = 0;
    double recoveredAfterMs = -1;
    auto report = load.run(4, 5s, 2000, [&] {
        std::this_thread::sleep_for(1500ms);
        cluster.postgres().stop();
        say("stopped PostgreSQL 1.5 s into the load");
        // Talks to instance 0 itself, since a 503 through haproxy could be the balancer's own
        // answer. No answer at all leaves downAnswer at 0, which fails the test.
        httplib::Client direct(cluster.instance(0).url());
        if (auto answer = direct.Post("/v1/players", R"({"nickname": "while down"})", "application/json"))
            downAnswer = answer->status;
        std::this_thread::sleep_for(1500ms);
        cluster.postgres().start();
        // The clock starts once start() has returned, so the time spent inside that call is left
        // out. If no sign-up gets a 201 within 10 s, recoveredAfterMs stays -1 and the check for
        // at least 0 fails.
        auto started = std::chrono::steady_clock::now();
        say("started PostgreSQL again 1.5 s later");
        while (std::chrono::steady_clock::now() - started < 10s) {
            auto answer = direct.Post("/v1/players", R"({"nickname": "after"})", "application/json");
            if (answer && answer->status == 201) {
                recoveredAfterMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                        .count();
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    });
    say("load: " + report.summary());
    say(fmt::format(
        "a sign-up while PostgreSQL was down was answered {}; the instance served again {:.0f} ms "
        "after PostgreSQL was back",
        downAnswer, recoveredAfterMs));
    EXPECT_EQ(downAnswer, 503);
    EXPECT_GE(recoveredAfterMs, 0) << "the instance did not recover within 10 s";
    // The outage may reach clients as a 503 or a lost answer, but not as a 500. A status that was
    // never counted reads as 0.
    EXPECT_EQ(report.writeStatuses[500], 0);
    EXPECT_EQ(report.gaveUp, 0);
    EXPECT_EQ(missingFromPostgres(cluster, report.accepted), 0);
}

TEST_F(ClusterFaultTest, ServersStartingAtOnceOnAnEmptyDatabaseMakeOneSchema) {
    LocalCluster cluster(4); // four servers migrate the empty database at the same moment
    server::PgPool pool = database(cluster);
    auto steps = pool.exec("SELECT count(*), max(version) FROM schema_migrations");
    auto tables = pool.exec("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'public'");
    int answering = 0;
    for (int index = 0; index < cluster.instances(); ++index) {
        // Each server is asked at its own address, because the balancer could hide one that failed
        // to start behind those that did.
        httplib::Client http(cluster.instance(index).url());
        auto answer = http.Post("/v1/players", R"({"nickname": "starter"})", "application/json");
        answering += answer && answer->status == 201;
    }
    say(fmt::format(
        "4 servers started at once on an empty database: schema_migrations has {} rows up to version "
        "{} ({} steps known), {} tables; {} of 4 servers answer",
        steps.integer(0, 0), steps.text(0, 1), server::postgresSchema().size(), tables.integer(0, 0),
        answering));
    // Fewer rows than known steps mean a step went unrecorded, more mean one was recorded twice.
    // The highest version and the number of tables are only printed.
    EXPECT_EQ(steps.integer(0, 0), static_cast<std::int64_t>(server::postgresSchema().size()));
    EXPECT_EQ(answering, 4);
}

} // namespace
