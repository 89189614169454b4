/*
 * Sends Redis commands over one connection pool per node and, on a cluster, finds the node that
 * owns a key's slot. The sorted-set calls go through command(), which picks a target, sends with
 * ask() and follows redirections; checked() then turns error answers into exceptions. The slot map
 * is read at the first cluster command. Nodes are added but never removed, so the raw pointers in
 * the map stay good as long as the client. Neither mutex is held while a command is under way.
 */
#include "server/engines/redis/RedisClient.h"

#include "server/engines/redis/RedisError.h"
#include "server/engines/redis/RedisKeySlot.h"

#include <charconv>
#include <cstdlib>
#include <thread>

namespace server {

struct RedisClient::Node {
    // The connection factory refers to address, settings and password, so a Node must stay where
    // it was built, and the client's settings_ and url_ must outlive it.
    Node(RedisAddress where, const RedisSettings& settings, const std::string& password)
        : address(std::move(where)),
          connections(settings.connectionsPerNode, settings.acquireWait, [this, &settings, &password] {
              return std::make_unique<RedisConnection>(address, settings.timeout, password);
          }) {}

    RedisAddress address;
    BoundedPool<RedisConnection> connections;
};

namespace {

// How often one command follows MOVED, ASK or TRYAGAIN before it gives up.
constexpr int maxRedirections = 6;

struct Redirection {
    bool moved = false; // MOVED; otherwise ASK
    int slot = 0;
    RedisAddress address;
};

// "MOVED 3999 127.0.0.1:6381" or "ASK 3999 127.0.0.1:6381".
std::optional<Redirection> redirectionOf(const RedisReply& reply) {
    if (!reply.isError())
        return std::nullopt;
    Redirection redirection;
    std::string_view text = reply.text;
    if (text.starts_with("MOVED "))
        redirection.moved = true;
    else if (!text.starts_with("ASK "))
        return std::nullopt;
    // In the MOVED example the text now starts at the slot: space is 4 and colon 14, so the host
    // is the 9 characters from 5 on. The colon is sought from the end because an IPv6 host has
    // colons of its own.
    text.remove_prefix(text.find(' ') + 1);
    auto space = text.find(' ');
    auto colon = text.rfind(':');
    if (space == std::string_view::npos || colon == std::string_view::npos || colon < space)
        return std::nullopt;
    std::from_chars(text.data(), text.data() + space, redirection.slot);
    redirection.address.host = std::string(text.substr(space + 1, colon - space - 1));
    std::from_chars(text.data() + colon + 1, text.data() + text.size(), redirection.address.port);
    return redirection;
}

// A key of the command is halfway through a move: asking again a moment later succeeds.
bool tryAgain(const RedisReply& reply) {
    return reply.isError() && reply.text.starts_with("TRYAGAIN");
}

// The cluster cannot serve (slots unassigned, a master lost): as good as down for its callers, who
// fall back on PostgreSQL rather than wait for it.
bool clusterDown(const RedisReply& reply) {
    return reply.isError() && reply.text.starts_with("CLUSTERDOWN");
}

std::string scoreText(double score) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // 24 characters at most.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, score);
    return std::string(buffer, end);
}

} // namespace

RedisClient::RedisClient(RedisSettings settings)
    : settings_(std::move(settings)), url_(RedisUrl::parse(settings_.url)) {
    for (const auto& address : url_.nodes)
        nodeAt(address);
}

RedisClient::~RedisClient() = default;

RedisClient::Node& RedisClient::nodeAt(const RedisAddress& address) {
    std::lock_guard lock(nodesMutex_);
    for (auto& node : nodes_)
        if (node->address == address)
            return *node;
    // The unique_ptr keeps each Node in place when the vector grows, so references handed out
    // earlier stay good.
    nodes_.push_back(std::make_unique<Node>(address, settings_, url_.password));
    return *nodes_.back();
}

RedisReply RedisClient::ask(Node& node, const std::vector<std::string>& words, bool asking) {
    // A connection found broken (the node restarted since it was last used) is replaced once.
    for (int attempt = 0;; ++attempt) {
        auto lease = node.connections.acquire();
        try {
            // ASKING holds for the next command on the same connection only, so both go through
            // one lease.
            if (asking)
                lease->command({"ASKING"});
            return lease->command(words);
        } catch (const RedisError&) {
            lease.discard();
            if (attempt == 1)
                throw;
            // Without this the second attempt could get another idle connection that broke in the
            // same restart.
            node.connections.dropIdle();
        }
    }
}

void RedisClient::refreshSlots() {
    std::vector<Node*> candidates;
    {
        // Copied so that the lock is free during the network calls; nodeAt() below takes
        // nodesMutex_ too and would deadlock if it were still held.
        std::lock_guard lock(nodesMutex_);
        for (auto& node : nodes_)
            candidates.push_back(node.get());
    }
    std::string failures;
    for (auto* candidate : candidates) {
        RedisReply map;
        try {
            map = ask(*candidate, {"CLUSTER", "SLOTS"}, false);
        } catch (const RedisError& error) {
            failures += std::string(failures.empty() ? "" : "; ") + error.what();
            continue;
        }
        if (map.kind != RedisReply::Kind::Array || map.elements.empty()) {
            failures += (failures.empty() ? "" : "; ") + candidate->address.text() + " has no slot map";
            continue;
        }
        std::vector<Node*> owners(redisClusterSlots, nullptr);
        for (const auto& range : map.elements) {
            // A range is first slot, last slot, master, then replicas, and a master starts with
            // host and port. The range 0 to 5460 gives 5461 slots one owner.
            if (range.elements.size() < 3 || range.elements[2].elements.size() < 2)
                continue;
            const auto& master = range.elements[2];
            auto& owner = nodeAt({master.elements[0].text, static_cast<int>(master.elements[1].integer)});
            for (auto slot = range.elements[0].integer; slot <= range.elements[1].integer; ++slot)
                if (slot >= 0 && slot < redisClusterSlots)
                    owners[static_cast<std::size_t>(slot)] = &owner;
        }
        // The map is built whole and swapped in under the lock, so readers see the old or the new
        // one. Slots that no range covers stay null.
        std::unique_lock lock(slotsMutex_);
        slotOwners_ = std::move(owners);
        return;
    }
    throw RedisError("no Redis cluster node gave its slot map: " + failures, true);
}

RedisClient::Node& RedisClient::nodeOfSlot(int slot) {
    {
        std::shared_lock lock(slotsMutex_);
        if (!slotOwners_.empty() && slotOwners_[static_cast<std::size_t>(slot)])
            return *slotOwners_[static_cast<std::size_t>(slot)];
    }
    // The shared lock is released by now, as refreshSlots() takes the same mutex exclusively. It
    // leaves a full-sized map or throws, so the index below needs no check for empty.
    refreshSlots();
    std::shared_lock lock(slotsMutex_);
    if (auto* owner = slotOwners_[static_cast<std::size_t>(slot)])
        return *owner;
    throw RedisError("no Redis cluster node serves slot " + std::to_string(slot), true);
}

RedisReply RedisClient::command(std::string_view key, const std::vector<std::string>& words) {
    // Without a cluster only the constructor fills nodes_, so reading it here needs no lock.
    if (!url_.cluster)
        return ask(*nodes_.front(), words, false);
    int slot = redisKeySlot(key);
    Node* target = &nodeOfSlot(slot);
    bool asking = false;
    for (int redirection = 0; redirection < maxRedirections; ++redirection) {
        RedisReply reply;
        try {
            reply = ask(*target, words, asking);
        } catch (const RedisError&) {
            // The node is gone: the cluster may have moved its slots to another.
            refreshSlots();
            target = &nodeOfSlot(slot);
            reply = ask(*target, words, false);
        }
        asking = false;
        if (auto moved = redirectionOf(reply)) {
            target = &nodeAt(moved->address);
            // MOVED corrects this one slot in the map. ASK leaves the map alone, since the slot
            // belongs to the old node until its move ends.
            if (moved->moved) {
                std::unique_lock lock(slotsMutex_);
                if (!slotOwners_.empty())
                    slotOwners_[static_cast<std::size_t>(moved->slot)] = target;
            } else {
                asking = true;
            }
            continue;
        }
        if (clusterDown(reply))
            throw RedisError("Redis cluster: " + reply.text, true);
        if (tryAgain(reply)) {
            // Waits 10, 20, 40 ms and so on up to 320, at most 630 ms over the six rounds.
            std::this_thread::sleep_for(std::chrono::milliseconds(10 << redirection));
            continue;
        }
        return reply;
    }
    throw RedisError("Redis cluster kept redirecting the command for slot " + std::to_string(slot), false);
}

RedisReply RedisClient::checked(RedisReply reply, std::string_view what) {
    if (reply.isError())
        throw RedisError("Redis " + std::string(what) + ": " + reply.text, false);
    return reply;
}

bool RedisClient::zaddGreater(const std::string& key, double score, const std::string& member) {
    // With CH a newly added member counts as changed, so a first score gives true as well.
    return checked(command(key, {"ZADD", key, "GT", "CH", scoreText(score), member}), "ZADD").integer == 1;
}

std::optional<std::int64_t> RedisClient::zrevrank(const std::string& key, const std::string& member) {
    auto reply = checked(command(key, {"ZREVRANK", key, member}), "ZREVRANK");
    if (reply.isNil())
        return std::nullopt;
    return reply.integer;
}

std::vector<RedisScoredMember> RedisClient::zrevrange(const std::string& key, std::int64_t start,
                                                      std::int64_t stop) {
    auto reply =
        checked(command(key, {"ZREVRANGE", key, std::to_string(start), std::to_string(stop), "WITHSCORES"}),
                "ZREVRANGE");
    std::vector<RedisScoredMember> members;
    // The answer alternates member and score, so four elements make two entries.
    for (std::size_t index = 0; index + 1 < reply.elements.size(); index += 2)
        members.push_back(
            {reply.elements[index].text, std::strtod(reply.elements[index + 1].text.c_str(), nullptr)});
    return members;
}

std::int64_t RedisClient::zcard(const std::string& key) {
    return checked(command(key, {"ZCARD", key}), "ZCARD").integer;
}

} // namespace server
