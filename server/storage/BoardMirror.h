#pragma once

#include "server/storage/PostgresBoard.h"
#include "server/storage/RedisBoard.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

struct BoardMirrorSettings {
    // How often a day's board in Redis is checked for its marker, and the attempts that expired
    // given up since the last check are added to it.
    std::chrono::milliseconds checkEvery{1000};
    // How often it is counted against PostgreSQL: a board in Redis that lost or missed a line
    // (a server killed between its commit and its ZADD) is rebuilt.
    std::chrono::milliseconds countEvery{5000};
    // A line committed this long ago is in Redis, unless Redis missed it: lines younger than this
    // may still be on their way (stamped, verified, committed, then written to Redis).
    std::chrono::milliseconds settleTime{15000};
    // After Redis failed, how long it is left alone before being tried again.
    std::chrono::milliseconds retryRedisAfter{1000};
};

// The days' boards, answered from Redis while its copy of a day is current, and from PostgreSQL
// (slower, never wrong) while it is not: Redis empty (restarted, its key expired), behind (a line
// missing) or gone. A day found empty or behind is rebuilt from PostgreSQL by one server while the
// others answer from PostgreSQL. Lines are added to Redis only after PostgreSQL committed them.
class BoardMirror {
public:
    BoardMirror(RedisClient& redis, PostgresBoard& truth, BoardMirrorSettings settings = {});

    // After PostgreSQL committed: the line joins, or leaves, its day's board in Redis.
    void lineRanked(std::string_view date, const BoardLine& line);
    void linesRemoved(const std::vector<std::pair<std::string, BoardLine>>& lines);
    // The player's lines that were on a board there are put back under the new nickname.
    void linesRenamed(const std::vector<std::pair<std::string, BoardLine>>& lines, std::string_view nickname);

    std::vector<RankEntry> top(std::string_view date, int limit, std::int64_t nowMs);
    std::optional<RankEntry> rankOf(std::string_view date, std::int64_t playerId, std::int64_t nowMs);
    // The rank of a line just ranked, from Redis alone; none when Redis cannot say it now.
    std::optional<RankEntry> rankOfLine(std::string_view date, const BoardLine& line, std::int64_t nowMs);
    std::vector<RankEntry> around(std::string_view date, std::int64_t playerId, int limit,
                                  std::int64_t nowMs);
    int count(std::string_view date, std::int64_t nowMs);

    // Reads answered from Redis and from PostgreSQL so far.
    std::int64_t readsFromRedis() const { return fromRedis_; }
    std::int64_t readsFromPostgres() const { return fromPostgres_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Day {
        bool current = false;
        bool checking = false;
        Clock::time_point nextCheck;
        Clock::time_point nextCount;
        int extraStrikes = 0; // counts in a row that found Redis with lines PostgreSQL has not
    };

    // Whether the day's board in Redis may answer now; checks and rebuilds it when due.
    bool usable(std::string_view date, std::int64_t nowMs);
    // The check itself, without the lock: true when the board in Redis is current.
    bool check(std::string_view date, std::int64_t nowMs, bool countToo, int& extraStrikes);
    bool rebuild(std::string_view date, std::int64_t nowMs);
    void redisFailed(std::string_view what, const std::exception& error);
    void dayStale(std::string_view date);
    // The line's rank in Redis; none when Redis lacks it (it is put back, and the day checked).
    std::optional<int> redisRank(std::string_view date, const BoardLine& line);

    RedisBoard redis_;
    PostgresBoard& truth_;
    BoardMirrorSettings settings_;
    std::mutex mutex_;
    std::map<std::string, Day, std::less<>> days_;
    Clock::time_point retryRedisAt_;
    bool redisDown_ = false;
    std::atomic<std::int64_t> fromRedis_{0};
    std::atomic<std::int64_t> fromPostgres_{0};
};

} // namespace server
