#include "server/storage/BoardMirror.h"

#include "server/engines/redis/RedisError.h"

#include <spdlog/spdlog.h>

namespace server {

namespace {

// A few days are read at once (today, yesterday); dates beyond these are forgotten oldest first.
constexpr std::size_t daysKept = 8;
// A rebuild's claim lapses by itself if its server dies halfway.
constexpr std::chrono::milliseconds rebuildLapse{30000};
// Lines committed while a rebuild read PostgreSQL may have missed both it and their own ZADD: the
// rebuild adds again what finished this long before it started, and each check what expired.
constexpr std::int64_t overlapMs = 10000;

} // namespace

BoardMirror::BoardMirror(RedisClient& redis, PostgresBoard& truth, BoardMirrorSettings settings)
    : redis_(redis), truth_(truth), settings_(settings) {}

void BoardMirror::redisFailed(std::string_view what, const std::exception& error) {
    std::lock_guard lock(mutex_);
    if (!redisDown_)
        spdlog::warn("ranks: Redis failed to {} ({}); answering from PostgreSQL until it is back and rebuilt",
                     what, error.what());
    redisDown_ = true;
    retryRedisAt_ = Clock::now() + settings_.retryRedisAfter;
    for (auto& [date, day] : days_)
        day.current = false;
}

void BoardMirror::dayStale(std::string_view date) {
    std::lock_guard lock(mutex_);
    if (auto day = days_.find(date); day != days_.end())
        day->second.current = false;
}

void BoardMirror::lineRanked(std::string_view date, const BoardLine& line) {
    {
        std::lock_guard lock(mutex_);
        if (redisDown_ && Clock::now() < retryRedisAt_) {
            if (auto day = days_.find(date); day != days_.end())
                day->second.current = false;
            return;
        }
    }
    try {
        redis_.add(date, line);
    } catch (const RedisError& error) {
        redisFailed("rank a line", error);
    }
}

void BoardMirror::linesRemoved(const std::vector<std::pair<std::string, BoardLine>>& lines) {
    for (const auto& [date, line] : lines) {
        try {
            redis_.remove(date, line);
        } catch (const RedisError& error) {
            redisFailed("remove a line", error);
            return;
        }
    }
}

void BoardMirror::linesRenamed(const std::vector<std::pair<std::string, BoardLine>>& lines,
                               std::string_view nickname) {
    for (auto [date, line] : lines) {
        try {
            if (!redis_.remove(date, line))
                continue;
            line.nickname = std::string(nickname);
            redis_.add(date, line);
        } catch (const RedisError& error) {
            redisFailed("rename a line", error);
            return;
        }
    }
}

bool BoardMirror::usable(std::string_view date, std::int64_t nowMs) {
    bool countToo = false;
    Day* checked = nullptr; // stays in the map while `checking`: no other thread touches it
    {
        std::lock_guard lock(mutex_);
        auto now = Clock::now();
        if (redisDown_ && now < retryRedisAt_)
            return false;
        auto found = days_.find(date);
        if (found == days_.end()) {
            if (days_.size() >= daysKept) {
                for (auto oldest = days_.begin(); oldest != days_.end(); ++oldest)
                    if (!oldest->second.checking) {
                        days_.erase(oldest);
                        break;
                    }
            }
            found = days_.emplace(std::string(date), Day{}).first;
        }
        Day& day = found->second;
        if (day.checking || (day.current && now < day.nextCheck))
            return day.current;
        day.checking = true;
        countToo = !day.current || now >= day.nextCount;
        checked = &day;
    }
    bool current = false;
    try {
        current = check(date, nowMs, countToo, checked->extraStrikes);
    } catch (const RedisError& error) {
        {
            std::lock_guard lock(mutex_);
            days_[std::string(date)].checking = false;
        }
        redisFailed("check the board", error);
        return false;
    } catch (...) {
        std::lock_guard lock(mutex_);
        days_[std::string(date)].checking = false;
        throw;
    }
    std::lock_guard lock(mutex_);
    if (redisDown_ && current)
        spdlog::info("ranks: Redis answers again, the board of {} is current", date);
    redisDown_ = false;
    Day& day = days_[std::string(date)];
    day.checking = false;
    day.current = current;
    auto now = Clock::now();
    day.nextCheck = now + settings_.checkEvery;
    if (countToo)
        day.nextCount = now + settings_.countEvery;
    return current;
}

bool BoardMirror::check(std::string_view date, std::int64_t nowMs, bool countToo, int& extraStrikes) {
    auto built = redis_.builtUpTo(date);
    if (!built)
        return rebuild(date, nowMs);
    for (const auto& line : truth_.expired(date, *built - overlapMs, nowMs))
        redis_.add(date, line);
    redis_.setBuiltUpTo(date, std::max(*built, nowMs));
    if (!countToo)
        return true;
    // Every line in Redis was committed before it got there, so PostgreSQL, counted after Redis,
    // has at least as many; and every line that settled before Redis was counted is there too.
    // Lines on their way make the counts differ for a moment, never past these two bounds.
    auto inRedis = redis_.count(date);
    auto settled = truth_.count(date, nowMs, nowMs - settings_.settleTime.count());
    auto inPostgres = truth_.count(date, nowMs);
    if (inRedis < settled) {
        spdlog::warn("ranks: Redis has {} lines for {}, PostgreSQL {} that settled: rebuilding", inRedis,
                     date, settled);
        return rebuild(date, nowMs);
    }
    // More in Redis: a line whose player was deleted meanwhile, or one left behind. Twice in a row
    // is no deletion on its way.
    extraStrikes = inRedis > inPostgres ? extraStrikes + 1 : 0;
    if (extraStrikes < 2)
        return true;
    extraStrikes = 0;
    spdlog::warn("ranks: Redis has {} lines for {}, PostgreSQL {}: rebuilding", inRedis, date, inPostgres);
    return rebuild(date, nowMs);
}

bool BoardMirror::rebuild(std::string_view date, std::int64_t nowMs) {
    if (!redis_.claimRebuild(date, rebuildLapse))
        return false; // another server is at it: PostgreSQL answers until it is done
    try {
        auto started = std::chrono::steady_clock::now();
        auto lines = truth_.lines(date, nowMs);
        redis_.replace(date, lines, nowMs);
        for (const auto& line : truth_.lines(date, nowMs, nowMs - overlapMs))
            redis_.add(date, line);
        redis_.releaseRebuild(date);
        spdlog::info(
            "ranks: rebuilt the board of {} in Redis from PostgreSQL: {} lines in {} ms", date, lines.size(),
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
                .count());
        return true;
    } catch (...) {
        try {
            redis_.releaseRebuild(date);
        } catch (const RedisError&) {
            // The claim lapses by itself.
        }
        throw;
    }
}

std::vector<RankEntry> BoardMirror::top(std::string_view date, int limit, std::int64_t nowMs) {
    if (usable(date, nowMs)) {
        try {
            auto board = redis_.top(date, limit);
            ++fromRedis_;
            return board;
        } catch (const RedisError& error) {
            redisFailed("read the top", error);
        }
    }
    ++fromPostgres_;
    return truth_.top(date, limit, nowMs);
}

std::optional<int> BoardMirror::redisRank(std::string_view date, const BoardLine& line) {
    if (auto rank = redis_.rankOf(date, line))
        return rank;
    // PostgreSQL ranks it and Redis does not: Redis missed it. Mend it; the truth answers this time.
    redis_.add(date, line);
    dayStale(date);
    return std::nullopt;
}

std::optional<RankEntry> BoardMirror::rankOf(std::string_view date, std::int64_t playerId,
                                             std::int64_t nowMs) {
    if (usable(date, nowMs)) {
        auto line = truth_.lineOf(date, playerId, nowMs);
        if (!line)
            return std::nullopt;
        try {
            if (auto rank = redisRank(date, *line)) {
                ++fromRedis_;
                return RankEntry{*rank, line->playerId, line->nickname, line->score};
            }
        } catch (const RedisError& error) {
            redisFailed("read a rank", error);
        }
    }
    ++fromPostgres_;
    return truth_.rankOf(date, playerId, nowMs);
}

std::optional<RankEntry> BoardMirror::rankOfLine(std::string_view date, const BoardLine& line,
                                                 std::int64_t nowMs) {
    if (!usable(date, nowMs))
        return std::nullopt;
    try {
        if (auto rank = redis_.rankOf(date, line)) {
            ++fromRedis_;
            return RankEntry{*rank, line.playerId, line.nickname, line.score};
        }
    } catch (const RedisError& error) {
        redisFailed("read a rank", error);
    }
    return std::nullopt;
}

std::vector<RankEntry> BoardMirror::around(std::string_view date, std::int64_t playerId, int limit,
                                           std::int64_t nowMs) {
    if (usable(date, nowMs)) {
        auto line = truth_.lineOf(date, playerId, nowMs);
        if (!line)
            return {};
        try {
            if (auto rank = redisRank(date, *line)) {
                int first = std::max(1, *rank - limit);
                auto board = redis_.slice(date, first - 1, *rank - first + 1 + limit);
                ++fromRedis_;
                return board;
            }
        } catch (const RedisError& error) {
            redisFailed("read a board", error);
        }
    }
    ++fromPostgres_;
    return truth_.around(date, playerId, limit, nowMs);
}

int BoardMirror::count(std::string_view date, std::int64_t nowMs) {
    if (usable(date, nowMs)) {
        try {
            auto lines = static_cast<int>(redis_.count(date));
            ++fromRedis_;
            return lines;
        } catch (const RedisError& error) {
            redisFailed("count a board", error);
        }
    }
    ++fromPostgres_;
    return truth_.count(date, nowMs);
}

} // namespace server
