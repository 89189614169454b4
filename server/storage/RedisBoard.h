#pragma once

#include "server/engines/redis/RedisClient.h"
#include "server/storage/BoardLine.h"
#include "server/storage/StorageTypes.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The days' boards in Redis: one sorted set per day, scored by the score; its members order the
// ties by the earlier finish, then the earlier attempt, and carry the player's id and nickname, so
// that the top needs nothing from PostgreSQL. Next to each set, a marker that the set was built
// from PostgreSQL, and up to when: a day without its marker (Redis restarted empty, the key
// expired) is rebuilt before it is trusted. A day's keys share one hash tag, so one cluster node.
// Every call throws RedisError when Redis cannot answer.
class RedisBoard {
public:
    explicit RedisBoard(RedisClient& redis) : redis_(redis) {}

    // Adds or raises the line (ZADD GT); the board of `date`.
    void add(std::string_view date, const BoardLine& line);
    // False when the line was not on the board.
    bool remove(std::string_view date, const BoardLine& line);

    std::vector<RankEntry> top(std::string_view date, int limit);
    // 1 for the first; none when the line is not on the board.
    std::optional<int> rankOf(std::string_view date, const BoardLine& line);
    std::vector<RankEntry> slice(std::string_view date, int offset, int limit);
    std::int64_t count(std::string_view date);

    // The moment up to which the day's board was built and kept from PostgreSQL; none when it has
    // not been built since Redis last started empty.
    std::optional<std::int64_t> builtUpTo(std::string_view date);
    void setBuiltUpTo(std::string_view date, std::int64_t nowMs);

    // Puts `lines` in place of the day's board at once (built aside, then renamed over it).
    void replace(std::string_view date, const std::vector<BoardLine>& lines, std::int64_t builtUpToMs);

    // One server at a time rebuilds a day: true when this one may (the claim lapses by itself).
    bool claimRebuild(std::string_view date, std::chrono::milliseconds lapse);
    void releaseRebuild(std::string_view date);

    // How each line is kept, exposed for tests of the order.
    static std::string memberOf(const BoardLine& line);

private:
    RedisClient& redis_;
};

} // namespace server
