#include "server/storage/PostgresBoard.h"

#include <algorithm>

namespace server {

namespace {

// The attempts on a day's board at a moment: $1 the date, $2 the moment.
constexpr const char* ranked = "a.date = $1 AND a.score IS NOT NULL AND "
                               "(a.state = 'finished' OR (a.state = 'open' AND a.expires_ms <= $2))";
constexpr const char* lineColumns = "a.id, a.player_id, p.nickname, a.score, a.finished_ms";
constexpr const char* boardOrder = "a.score DESC, a.finished_ms, a.id";

std::string text(std::int64_t value) {
    return std::to_string(value);
}

BoardLine lineAt(const PgResult& rows, int row, int first = 0) {
    return {rows.integer(row, first), rows.integer(row, first + 1), std::string(rows.text(row, first + 2)),
            static_cast<int>(rows.integer(row, first + 3)), rows.integer(row, first + 4)};
}

std::vector<BoardLine> linesOf(const PgResult& rows) {
    std::vector<BoardLine> lines;
    lines.reserve(static_cast<std::size_t>(rows.rows()));
    for (int row = 0; row < rows.rows(); ++row)
        lines.push_back(lineAt(rows, row));
    return lines;
}

} // namespace

std::vector<RankEntry> PostgresBoard::slice(std::string_view date, int offset, int limit,
                                            std::int64_t nowMs) {
    auto rows = pool_.exec(std::string("SELECT a.player_id, p.nickname, a.score FROM attempts a "
                                       "JOIN players p ON p.id = a.player_id WHERE ") +
                               ranked + " ORDER BY " + boardOrder + " LIMIT $3 OFFSET $4",
                           {std::string(date), text(nowMs), text(limit), text(offset)});
    std::vector<RankEntry> board;
    for (int row = 0; row < rows.rows(); ++row)
        board.push_back({offset + row + 1, rows.integer(row, 0), std::string(rows.text(row, 1)),
                         static_cast<int>(rows.integer(row, 2))});
    return board;
}

std::vector<RankEntry> PostgresBoard::top(std::string_view date, int limit, std::int64_t nowMs) {
    return slice(date, 0, limit, nowMs);
}

std::optional<RankEntry> PostgresBoard::rankOf(std::string_view date, std::int64_t playerId,
                                               std::int64_t nowMs) {
    auto mine = lineOf(date, playerId, nowMs);
    if (!mine)
        return std::nullopt;
    auto before = pool_.exec(
        std::string("SELECT count(*) FROM attempts a WHERE ") + ranked +
            " AND (a.score > $3 OR (a.score = $3 AND (a.finished_ms < $4 OR "
            "(a.finished_ms = $4 AND a.id < $5))))",
        {std::string(date), text(nowMs), text(mine->score), text(mine->finishedMs), text(mine->attemptId)});
    return RankEntry{static_cast<int>(before.integer(0, 0)) + 1, playerId, mine->nickname, mine->score};
}

std::vector<RankEntry> PostgresBoard::around(std::string_view date, std::int64_t playerId, int limit,
                                             std::int64_t nowMs) {
    auto mine = rankOf(date, playerId, nowMs);
    if (!mine)
        return {};
    int first = std::max(1, mine->rank - limit);
    return slice(date, first - 1, mine->rank - first + 1 + limit, nowMs);
}

int PostgresBoard::count(std::string_view date, std::int64_t nowMs, std::optional<std::int64_t> finishedBy) {
    if (finishedBy)
        return static_cast<int>(pool_
                                    .exec(std::string("SELECT count(*) FROM attempts a WHERE ") + ranked +
                                              " AND a.finished_ms <= $3",
                                          {std::string(date), text(nowMs), text(*finishedBy)})
                                    .integer(0, 0));
    return static_cast<int>(pool_
                                .exec(std::string("SELECT count(*) FROM attempts a WHERE ") + ranked,
                                      {std::string(date), text(nowMs)})
                                .integer(0, 0));
}

std::optional<BoardLine> PostgresBoard::lineOf(std::string_view date, std::int64_t playerId,
                                               std::int64_t nowMs) {
    auto rows = pool_.exec(std::string("SELECT ") + lineColumns +
                               " FROM attempts a JOIN players p ON p.id = a.player_id WHERE " + ranked +
                               " AND a.player_id = $3",
                           {std::string(date), text(nowMs), text(playerId)});
    if (rows.empty())
        return std::nullopt;
    return lineAt(rows, 0);
}

std::vector<BoardLine> PostgresBoard::lines(std::string_view date, std::int64_t nowMs,
                                            std::int64_t finishedFromMs) {
    return linesOf(pool_.exec(std::string("SELECT ") + lineColumns +
                                  " FROM attempts a JOIN players p ON p.id = a.player_id WHERE " + ranked +
                                  " AND a.finished_ms >= $3",
                              {std::string(date), text(nowMs), text(finishedFromMs)}));
}

std::vector<BoardLine> PostgresBoard::expired(std::string_view date, std::int64_t fromMs, std::int64_t toMs) {
    return linesOf(pool_.exec(std::string("SELECT ") + lineColumns +
                                  " FROM attempts a JOIN players p ON p.id = a.player_id "
                                  "WHERE a.date = $1 AND a.state = 'open' AND a.score IS NOT NULL "
                                  "AND a.expires_ms > $2 AND a.expires_ms <= $3",
                              {std::string(date), text(fromMs), text(toMs)}));
}

std::vector<std::pair<std::string, BoardLine>> PostgresBoard::linesOfPlayer(std::int64_t playerId) {
    auto rows = pool_.exec(std::string("SELECT a.date, ") + lineColumns +
                               " FROM attempts a JOIN players p ON p.id = a.player_id "
                               "WHERE a.player_id = $1 AND a.score IS NOT NULL AND a.state <> 'refused'",
                           {text(playerId)});
    std::vector<std::pair<std::string, BoardLine>> lines;
    for (int row = 0; row < rows.rows(); ++row)
        lines.emplace_back(std::string(rows.text(row, 0)), lineAt(rows, row, 1));
    return lines;
}

} // namespace server
