#pragma once

#include "server/engines/postgres/PgPool.h"
#include "server/engines/redis/RedisClient.h"
#include "server/storage/BoardMirror.h"
#include "server/storage/PostgresBoard.h"
#include "server/storage/Storage.h"

#include <memory>

namespace server {

// Storage for many server instances at once: PostgreSQL holds everything that must be kept, with
// the schema brought up to date at start (servers starting together make one schema); the ranks,
// when a Redis is given, are answered from Redis and written there after PostgreSQL committed.
// Without Redis, PostgreSQL answers the ranks too. A call that cannot reach PostgreSQL (down,
// restarting past the pool's retries, every connection busy) throws StorageError.
class PostgresStorage : public Storage {
public:
    // Connects and migrates; throws StorageError when PostgreSQL cannot be reached.
    PostgresStorage(PgPoolSettings settings, std::shared_ptr<RedisClient> ranks,
                    BoardMirrorSettings mirror = {});

    Player createPlayer(std::string_view nickname, std::string_view tokenHash) override;
    // The player's lines in Redis carry the nickname: they are put back under the new one.
    bool renamePlayer(std::int64_t playerId, std::string_view nickname);
    std::optional<Player> playerByTokenHash(std::string_view tokenHash) override;
    bool deletePlayer(std::int64_t playerId) override;
    std::uint64_t daySeed(std::string_view date, std::uint64_t drawn) override;
    OpenedAttempt openAttempt(const Attempt& fresh) override;
    std::optional<Attempt> attempt(std::int64_t attemptId) override;
    std::optional<std::string> lastAcceptedRecord(std::int64_t attemptId) override;
    std::optional<Verdict> verdictFor(std::int64_t attemptId, std::string_view recordHash) override;
    AttemptForRecord attemptForRecord(std::int64_t attemptId, std::string_view recordHash) override;
    SubmitResult submitRecord(const SubmittedRecord& record) override;
    std::vector<RankEntry> top(std::string_view date, int limit, std::int64_t nowMs) override;
    std::vector<RankEntry> around(std::string_view date, std::int64_t playerId, int limit,
                                  std::int64_t nowMs) override;
    std::optional<RankEntry> rankOf(std::string_view date, std::int64_t playerId,
                                    std::int64_t nowMs) override;
    int rankedPlayers(std::string_view date, std::int64_t nowMs) override;
    void storeEvents(const std::vector<AnalyticsEvent>& events, std::int64_t receivedAtMs) override;
    std::int64_t eventCount() override;

    // The mirror of the boards in Redis; none without Redis.
    const BoardMirror* mirror() const { return mirror_.get(); }

private:
    PgPool pool_;
    PostgresBoard board_;
    std::shared_ptr<RedisClient> redis_;
    std::unique_ptr<BoardMirror> mirror_;
};

} // namespace server
