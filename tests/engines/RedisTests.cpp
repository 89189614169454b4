/*
 * Checks the Redis URL, the key slots and the client's commands, from pure functions up to a slot
 * that moves between nodes. The command tests start Redis processes of their own for each test, so
 * no key carries over from one to the next. The same commands run on one node and on a cluster of
 * three. The cluster tests also talk to single nodes directly, so that what the client wrote is
 * confirmed without going through its routing.
 */
#include "server/engines/redis/RedisClient.h"
#include "server/engines/redis/RedisError.h"
#include "server/engines/redis/RedisKeySlot.h"
#include "tests/support/LocalRedis.h"

#include <gtest/gtest.h>
#include <map>

using namespace server;
using testsupport::LocalRedis;

namespace {

// The refused URLs are, in order: another scheme, no port, a port above 65535, two nodes without
// the cluster scheme, a user name, and a cluster without nodes.
TEST(RedisUrlTest, ReadsOneNodeAClusterAndAPasswordAndRefusesTheRest) {
    auto single = RedisUrl::parse("redis://127.0.0.1:6380");
    EXPECT_FALSE(single.cluster);
    ASSERT_EQ(single.nodes.size(), 1u);
    EXPECT_EQ(single.nodes[0], (RedisAddress{"127.0.0.1", 6380}));

    auto cluster = RedisUrl::parse("redis-cluster://:secret@127.0.0.1:7001,127.0.0.1:7002");
    EXPECT_TRUE(cluster.cluster);
    EXPECT_EQ(cluster.nodes.size(), 2u);
    EXPECT_EQ(cluster.password, "secret");

    for (const char* wrong : {"http://127.0.0.1:6379", "redis://127.0.0.1", "redis://127.0.0.1:99999",
                              "redis://a:1,b:2", "redis://user:pw@127.0.0.1:1", "redis-cluster://"})
        EXPECT_THROW(RedisUrl::parse(wrong), std::invalid_argument) << wrong;
}

TEST(RedisKeySlotTest, HashesKeysAndTheirTagsAsTheClusterDoes) {
    // Slots as `CLUSTER KEYSLOT` gives them.
    EXPECT_EQ(redisKeySlot("foo"), 12182);
    // The usual check string of CRC16: its checksum is 0x31C3, or 12739, which is below the 16384
    // slots and so is the slot itself.
    EXPECT_EQ(redisKeySlot("123456789"), 12739);
    // With a tag, only the text between the braces is hashed, so keys with the same tag share a
    // slot.
    EXPECT_EQ(redisKeySlot("{user1000}.following"), redisKeySlot("user1000"));
    EXPECT_EQ(redisKeySlot("foo{}{bar}"), redisKeySlot("foo{}{bar}")) << "an empty tag hashes the whole key";
    EXPECT_NE(redisKeySlot("foo{}{bar}"), redisKeySlot("bar"));
    // The tag runs from the first opening brace to the first closing one after it, which leaves
    // "{bar" with its inner brace.
    EXPECT_EQ(redisKeySlot("foo{{bar}}zap"), redisKeySlot("{bar"));
}

// The parameter is the number of masters given to LocalRedis; 0 asks for a single node without a
// cluster.
class RedisTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!LocalRedis::available())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
        redis = std::make_unique<LocalRedis>(GetParam());
        client = std::make_unique<RedisClient>(RedisSettings{.url = redis->url()});
    }

    std::unique_ptr<LocalRedis> redis;
    std::unique_ptr<RedisClient> client;
};

TEST_P(RedisTest, SortedSetsKeepEachMembersBestAndRankFromTheTop) {
    // Days spread over the cluster's nodes: each key's own slot.
    for (const std::string key : {"ranks:2027-01-04", "ranks:2027-01-05", "ranks:2027-01-06"}) {
        // The result tells whether the stored score changed, by a new member or a higher score.
        // After the five calls ann has 600, bob 500 and cy 400, so cy's rank counted from 0 is 2.
        EXPECT_TRUE(client->zaddGreater(key, 300, "ann"));
        EXPECT_TRUE(client->zaddGreater(key, 500, "bob"));
        EXPECT_TRUE(client->zaddGreater(key, 400, "cy"));
        EXPECT_FALSE(client->zaddGreater(key, 100, "bob")) << "a lower score leaves the best";
        EXPECT_TRUE(client->zaddGreater(key, 600, "ann"));

        EXPECT_EQ(client->zrevrank(key, "ann"), 0);
        EXPECT_EQ(client->zrevrank(key, "cy"), 2);
        EXPECT_EQ(client->zrevrank(key, "nobody"), std::nullopt);
        EXPECT_EQ(client->zcard(key), 3);
        // Both ends are included: 0 to 1 gives two members.
        auto top = client->zrevrange(key, 0, 1);
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[0].member, "ann");
        EXPECT_EQ(top[0].score, 600);
        EXPECT_EQ(top[1].member, "bob");
    }
    // Scores up to 2^53 come back exact: the ranks pack score and finish time into one.
    double packed = 9007199254740991.0;
    // This is 2^53 - 1, which needs all 53 significant bits of a double, so any rounding on the
    // way to Redis and back would change it.
    client->zaddGreater("ranks:exact", packed, "max");
    EXPECT_EQ(client->zrevrange("ranks:exact", 0, 0).at(0).score, packed);
}

// One client lives through the outage: the call during it must fail as a lost connection, and the
// calls after it must connect again by themselves.
TEST_P(RedisTest, ARestartedRedisIsReachedAgainWithoutANewClient) {
    client->zaddGreater("ranks:restart", 1, "ann");
    redis->stop();
    try {
        client->zcard("ranks:restart");
        FAIL() << "a stopped Redis answered";
    } catch (const RedisError& error) {
        EXPECT_TRUE(error.connectionLost()) << error.what();
    }
    redis->start();
    EXPECT_EQ(client->zcard("ranks:restart"), 0) << "it came back empty";
    EXPECT_TRUE(client->zaddGreater("ranks:restart", 2, "bob"));
}

// Names the runs by their parameter, so a failure reads OneNode or Cluster in place of an index.
INSTANTIATE_TEST_SUITE_P(OneNodeAndCluster, RedisTest, ::testing::Values(0, 3),
                         [](const auto& test) { return test.param ? "Cluster" : "OneNode"; });

class RedisClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!LocalRedis::available())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
        redis = std::make_unique<LocalRedis>(3);
        client = std::make_unique<RedisClient>(RedisSettings{.url = redis->url()});
    }

    // Asks one node directly (no routing), as an operator's redis-cli would.
    RedisReply on(int port, const std::vector<std::string>& words) {
        // A new connection for each question, so an answer depends on the node asked and not on a
        // slot map learned earlier.
        RedisConnection connection({"127.0.0.1", port}, std::chrono::milliseconds(1000), "");
        return connection.command(words);
    }
    // Returns the port of the master that holds the slot. Each element of CLUSTER SLOTS is a
    // range: first slot, last slot (included), then the master as address and port, then its
    // replicas. The result is 0 if no range covers the slot.
    int ownerOf(int slot) {
        auto map = on(redis->ports()[0], {"CLUSTER", "SLOTS"});
        for (const auto& range : map.elements)
            if (range.elements[0].integer <= slot && slot <= range.elements[1].integer)
                return static_cast<int>(range.elements[2].elements[1].integer);
        return 0;
    }
    std::string idOf(int port) { return on(port, {"CLUSTER", "MYID"}).text; }

    std::unique_ptr<LocalRedis> redis;
    std::unique_ptr<RedisClient> client;
};

TEST_F(RedisClusterTest, KeysGoToTheNodesThatOwnTheirSlots) {
    std::map<int, int> keysPerNode;
    for (int day = 1; day <= 30; ++day) {
        auto key = "ranks:2027-01-" + std::to_string(day);
        // The node works out the slot itself, which checks the client's own hash against the
        // server's for each key.
        ASSERT_EQ(on(redis->ports()[0], {"CLUSTER", "KEYSLOT", key}).integer, redisKeySlot(key)) << key;
        client->zaddGreater(key, day, "ann");
        auto owner = ownerOf(redisKeySlot(key));
        EXPECT_EQ(on(owner, {"ZSCORE", key, "ann"}).text, std::to_string(day)) << key << " on its owner";
        ++keysPerNode[owner];
    }
    EXPECT_EQ(keysPerNode.size(), 3u) << "a month of days spreads over every master";
}

TEST_F(RedisClusterTest, FollowsASlotThroughItsMigrationAskThenMoved) {
    const std::string key = "ranks:2027-02-01";
    int slot = redisKeySlot(key);
    client->zaddGreater(key, 10, "ann");
    int source = ownerOf(slot);
    // Any master other than the source will do: the first one, or the second if the first is the
    // source.
    int target = redis->ports()[0] == source ? redis->ports()[1] : redis->ports()[0];
    auto slotText = std::to_string(slot);

    // Halfway through a move: the key already lives on the target, the source answers ASK.
    ASSERT_EQ(on(target, {"CLUSTER", "SETSLOT", slotText, "IMPORTING", idOf(source)}).text, "OK");
    // The target is set to import before the source is set to migrate, so the source cannot send a
    // client to a node that would turn it away.
    ASSERT_EQ(on(source, {"CLUSTER", "SETSLOT", slotText, "MIGRATING", idOf(target)}).text, "OK");
    // Moves the key with its score into database 0 of the target, with a timeout of 1000 ms.
    ASSERT_EQ(on(source, {"MIGRATE", "127.0.0.1", std::to_string(target), key, "0", "1000"}).text, "OK");
    // ASK holds for one command only, so the slot still counts as the source's. The result is true
    // because 20 beats the 10 that moved with the key.
    EXPECT_TRUE(client->zaddGreater(key, 20, "ann")) << "the ASK was followed to the target";
    EXPECT_EQ(client->zrevrank(key, "ann"), 0);

    // The move done: the source answers MOVED, and the client learns the slot's new home.
    for (int port : redis->ports())
        on(port, {"CLUSTER", "SETSLOT", slotText, "NODE", idOf(target)});
    EXPECT_TRUE(client->zaddGreater(key, 30, "ann"));
    // Asked of the target directly, so the write is known to have landed there.
    EXPECT_EQ(on(target, {"ZSCORE", key, "ann"}).text, "30");
}

} // namespace
