/*
 * Offers the storage calls on top of a pool of connections to one file. Each call takes its own
 * connection and gives it back before it returns, so calls may come from several threads, and
 * waiting happens when all connections are lent or another writer has its turn.
 */
#pragma once

#include "server/storage/SqliteConnectionPool.h"
#include "server/storage/Storage.h"

#include <filesystem>

namespace server {

// The embedded default: one SQLite file (WAL) in the data folder, `server.sqlite3`.
class SqliteStorage : public Storage {
public:
    // Opens or creates the file and its tables; `connections` as many as threads that call at once.
    SqliteStorage(const std::filesystem::path& file, int connections);

    Player createPlayer(std::string_view nickname, std::string_view tokenHash) override;
    bool renamePlayer(std::int64_t playerId, std::string_view nickname) override;
    std::optional<Player> playerByTokenHash(std::string_view tokenHash) override;
    bool deletePlayer(std::int64_t playerId) override;
    // Returns the seed kept for the date; `drawn` is used only if there is none yet.
    std::uint64_t daySeed(std::string_view date, std::uint64_t drawn) override;
    OpenedAttempt openAttempt(const Attempt& fresh) override;
    std::optional<Attempt> attempt(std::int64_t attemptId) override;
    std::optional<std::string> lastAcceptedRecord(std::int64_t attemptId) override;
    std::optional<Verdict> verdictFor(std::int64_t attemptId, std::string_view recordHash) override;
    SubmitResult submitRecord(const SubmittedRecord& record) override;
    std::vector<RankEntry> top(std::string_view date, int limit, std::int64_t nowMs) override;
    std::vector<RankEntry> around(std::string_view date, std::int64_t playerId, int limit,
                                  std::int64_t nowMs) override;
    std::optional<RankEntry> rankOf(std::string_view date, std::int64_t playerId,
                                    std::int64_t nowMs) override;
    int rankedPlayers(std::string_view date, std::int64_t nowMs) override;
    void storeEvents(const std::vector<AnalyticsEvent>& events, std::int64_t receivedAtMs) override;
    std::int64_t eventCount() override;

private:
    // Reads on the caller's lease instead of taking a second one. `offset` counts from 0, while
    // the ranks in the result count from 1.
    std::vector<RankEntry> boardSlice(SqliteConnection& connection, std::string_view date, int offset,
                                      int limit, std::int64_t nowMs);

    // The only state here, so everything else lives in the file.
    SqliteConnectionPool pool_;
};

} // namespace server
