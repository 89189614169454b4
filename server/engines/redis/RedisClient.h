#pragma once

#include "server/engines/BoundedPool.h"
#include "server/engines/redis/RedisConnection.h"
#include "server/engines/redis/RedisReply.h"
#include "server/engines/redis/RedisUrl.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct RedisSettings {
    std::string url;
    // For connecting and for each command's answer.
    std::chrono::milliseconds timeout{1000};
    std::size_t connectionsPerNode = 8;
    std::chrono::milliseconds acquireWait{1000};
};

struct RedisScoredMember {
    std::string member;
    double score = 0;
};

// Redis for the whole server, on one node or on a cluster. On a cluster each command goes to the
// node that owns its key's slot, from the slot map the cluster gives (CLUSTER SLOTS); an answer
// MOVED (the slot lives elsewhere now) refreshes the map and goes there, ASK (the slot is being
// moved) asks the named node once. Connections are made when first needed, so that the server
// starts while Redis is down; one that breaks is replaced at the next command.
class RedisClient {
public:
    // Throws std::invalid_argument for a URL it cannot read.
    explicit RedisClient(RedisSettings settings);
    ~RedisClient();

    bool cluster() const { return url_.cluster; }

    // Sends `words` to the node of `key`'s slot and returns the answer, error answers included.
    // Throws RedisError when no node could be asked.
    RedisReply command(std::string_view key, const std::vector<std::string>& words);

    // The sorted-set commands the ranks use; each throws RedisError on an error answer too.
    // ZADD GT CH: sets member's score only if it is higher than the one it has; true if it changed.
    bool zaddGreater(const std::string& key, double score, const std::string& member);
    // 0 for the highest score; none when `member` is not in the set.
    std::optional<std::int64_t> zrevrank(const std::string& key, const std::string& member);
    // Members from `start` to `stop` (inclusive, 0 the highest), with their scores.
    std::vector<RedisScoredMember> zrevrange(const std::string& key, std::int64_t start, std::int64_t stop);
    std::int64_t zcard(const std::string& key);

private:
    struct Node;

    Node& nodeAt(const RedisAddress& address);
    Node& nodeOfSlot(int slot);
    void refreshSlots();
    RedisReply ask(Node& node, const std::vector<std::string>& words, bool asking);
    RedisReply checked(RedisReply reply, std::string_view what);

    RedisSettings settings_;
    RedisUrl url_;
    std::mutex nodesMutex_;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::shared_mutex slotsMutex_;
    std::vector<Node*> slotOwners_; // one per slot on a cluster, empty until the map is read
};

} // namespace server
