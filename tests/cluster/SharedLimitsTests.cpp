// Rate limits held across instances: two bingo-server processes on one PostgreSQL and one Redis
// share each address's bucket, counted by the address the balancer forwards.
#include "tests/support/LocalPostgres.h"
#include "tests/support/LocalRedis.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <httplib.h>

using testsupport::LocalPostgres;
using testsupport::LocalRedis;
using testsupport::ServerProcess;

namespace {

class SharedLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LocalPostgres::available() || !LocalRedis::available())
            GTEST_SKIP() << "PostgreSQL 15 or Redis is not installed (scripts/install-deps installs them)";
        postgres = std::make_unique<LocalPostgres>();
        redis = std::make_unique<LocalRedis>();
        setenv("BINGO_DATABASE_URL", postgres->url().c_str(), 1);
        // 5 requests a second per address, 10 at once; the balancer is 127.0.0.1.
        std::vector<std::string> arguments{"--ranks",       redis->url(), "--address-rate",  "5",
                                           "--player-rate", "0",          "--trusted-proxy", "127.0.0.1"};
        for (int index = 0; index < 2; ++index)
            servers.push_back(
                std::make_unique<ServerProcess>(scratch / ("instance-" + std::to_string(index)), arguments));
    }

    // GET top on instance `index`, for the client the balancer names. Each of another length, so
    // that none is answered from the instance's memory (which asks only its own bucket).
    int top(int index, const std::string& client) {
        httplib::Client http(servers[static_cast<std::size_t>(index)]->url());
        auto path = "/v1/daily/2027-01-04/top?limit=" + std::to_string(++asked % 100 + 1);
        auto answer = http.Get(path.c_str(), {{"X-Forwarded-For", client}});
        return answer ? answer->status : 0;
    }
    int asked = 0;

    testsupport::ScratchFolder scratch;
    std::unique_ptr<LocalPostgres> postgres;
    std::unique_ptr<LocalRedis> redis;
    std::vector<std::unique_ptr<ServerProcess>> servers;
};

TEST_F(SharedLimitsTest, AnAddressSpreadOverInstancesGetsOneBucketAndOthersTheirOwn) {
    int answered = 0;
    for (int request = 0; request < 16; ++request)
        answered += top(request % 2, "198.51.100.7") == 200;
    EXPECT_GE(answered, 10);
    EXPECT_LE(answered, 12) << "the ten of the burst (and what refilled meanwhile), not ten on each instance";
    EXPECT_EQ(top(0, "198.51.100.8"), 200) << "another client forwarded by the balancer has its own bucket";
    EXPECT_EQ(top(1, "spoofed, 198.51.100.9"), 200) << "only the address the balancer added counts";
}

TEST_F(SharedLimitsTest, WithRedisGoneEachInstanceLimitsOnItsOwnAndAnswers) {
    redis->stop();
    int answered = 0;
    int refused = 0;
    for (int request = 0; request < 30; ++request) {
        int status = top(request % 2, "198.51.100.7");
        answered += status == 200;
        refused += status == 429;
    }
    EXPECT_EQ(answered + refused, 30) << "every request answered, none failed";
    EXPECT_GE(answered, 20) << "each instance's own burst";
    EXPECT_GT(refused, 0);
}

} // namespace
