#pragma once

#include "server/engines/postgres/PgPool.h"
#include "server/storage/BoardLine.h"
#include "server/storage/StorageTypes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace server {

// The days' boards as PostgreSQL has them: the truth the ranks in Redis are built from, and the
// answer while Redis is empty, behind or gone. On a day's board at a moment: finished attempts,
// and open ones past their expiry with an accepted state (given up there).
class PostgresBoard {
public:
    explicit PostgresBoard(PgPool& pool) : pool_(pool) {}

    std::vector<RankEntry> top(std::string_view date, int limit, std::int64_t nowMs);
    std::optional<RankEntry> rankOf(std::string_view date, std::int64_t playerId, std::int64_t nowMs);
    std::vector<RankEntry> around(std::string_view date, std::int64_t playerId, int limit,
                                  std::int64_t nowMs);
    // The lines on the board; with `finishedBy`, only those that finished by then.
    int count(std::string_view date, std::int64_t nowMs,
              std::optional<std::int64_t> finishedBy = std::nullopt);

    // The player's line on the board, if ranked.
    std::optional<BoardLine> lineOf(std::string_view date, std::int64_t playerId, std::int64_t nowMs);
    // Every line of the board whose finish is at or after `finishedFromMs`: the whole board from 0.
    std::vector<BoardLine> lines(std::string_view date, std::int64_t nowMs, std::int64_t finishedFromMs = 0);
    // Attempts that joined the board by expiring between the two moments (from excluded).
    std::vector<BoardLine> expired(std::string_view date, std::int64_t fromMs, std::int64_t toMs);
    // The player's lines on every day, for removing them with the player.
    std::vector<std::pair<std::string, BoardLine>> linesOfPlayer(std::int64_t playerId);

private:
    std::vector<RankEntry> slice(std::string_view date, int offset, int limit, std::int64_t nowMs);

    PgPool& pool_;
};

} // namespace server
