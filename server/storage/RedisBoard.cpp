/*
 * Keeps each day's board as a Redis sorted set whose members carry the finish, attempt, player and
 * nickname as text, so a page of ranks is read without asking PostgreSQL. Adding, removing and
 * ranking a line all rebuild that text from the line, which must therefore match what was stored.
 * A rebuild fills a key set aside, renames it over the live board and then records the moment it
 * was built up to; a separate claim key lets one server at a time take the rebuild.
 */
#include "server/storage/RedisBoard.h"

#include "server/engines/redis/RedisError.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace server {

namespace {

// A day's board keeps for three days past its last rebuild: yesterday's board stays readable.
constexpr std::int64_t boardLifetimeSeconds = 3 * 24 * 60 * 60;
// The ZADD of one rebuild step: big enough to be quick, small enough not to stall the node.
constexpr std::size_t linesPerCommand = 1000;
// The largest number 13 digits can write. Finish times and attempt ids from 0 up to it give
// complements of one width, which compare as text in the same order as numbers.
constexpr std::int64_t complementBase = 9'999'999'999'999; // 13 digits

// The tripled braces print one literal pair around the date. Redis Cluster hashes only what is
// inside them, so a day's keys share a slot, which RENAME between two of them needs.
std::string boardKey(std::string_view date) {
    return fmt::format("bingo:board:{{{}}}", date);
}
std::string builtKey(std::string_view date) {
    return fmt::format("bingo:board:{{{}}}:built", date);
}
std::string asideKey(std::string_view date) {
    return fmt::format("bingo:board:{{{}}}:aside", date);
}
std::string claimKey(std::string_view date) {
    return fmt::format("bingo:board:{{{}}}:rebuilding", date);
}

// Turns an error reply into an exception. A nil reply passes through, as GET and SET NX use it for
// an answer.
RedisReply checked(RedisReply reply, std::string_view what) {
    if (reply.isError())
        throw RedisError(fmt::format("Redis {}: {}", what, reply.text), false);
    return reply;
}

// "<13 digits>:<13 digits>:<player id>:<nickname>" (see memberOf), back into a board line.
RankEntry entryOf(const RedisScoredMember& scored, int rank) {
    std::string_view member = scored.member;
    RankEntry entry;
    entry.rank = rank;
    // Redis keeps scores as doubles, so the value is rounded back to an integer.
    entry.score = static_cast<int>(std::lround(scored.score));
    // Skips the two complements by finding the second colon. Only the first three colons separate
    // fields: a nickname such as "a:b" comes back whole because it is last.
    auto playerStart = member.find(':', member.find(':') + 1) + 1;
    auto nicknameStart = member.find(':', playerStart);
    std::from_chars(member.data() + playerStart, member.data() + nicknameStart, entry.playerId);
    entry.nickname = std::string(member.substr(nicknameStart + 1));
    return entry;
}

} // namespace

// A finish at 1000 gives 9999999998999 and one at 2000 gives 9999999997999: the earlier one is
// greater as text and so comes first in reverse order.
std::string RedisBoard::memberOf(const BoardLine& line) {
    // Members of equal score go from the highest, as text: the complements put the earlier finish,
    // then the earlier attempt, first.
    return fmt::format("{:013}:{:013}:{}:{}", complementBase - line.finishedMs,
                       complementBase - line.attemptId, line.playerId, line.nickname);
}

void RedisBoard::add(std::string_view date, const BoardLine& line) {
    redis_.zaddGreater(boardKey(date), line.score, memberOf(line));
}

// ZREM needs the exact member: a line with another nickname or finish time removes nothing and
// gives false.
bool RedisBoard::remove(std::string_view date, const BoardLine& line) {
    auto key = boardKey(date);
    return checked(redis_.command(key, {"ZREM", key, memberOf(line)}), "ZREM").integer == 1;
}

std::vector<RankEntry> RedisBoard::slice(std::string_view date, int offset, int limit) {
    std::vector<RankEntry> board;
    // Without this, offset 0 and limit 0 would ask for an end of -1, which Redis reads as the last
    // member: the whole board.
    if (limit <= 0)
        return board;
    // The end is inclusive: offset 10 and limit 5 ask for 10 to 14, and the first entry gets rank
    // 11.
    auto scored = redis_.zrevrange(boardKey(date), offset, offset + limit - 1);
    for (std::size_t index = 0; index < scored.size(); ++index)
        board.push_back(entryOf(scored[index], offset + static_cast<int>(index) + 1));
    return board;
}

std::vector<RankEntry> RedisBoard::top(std::string_view date, int limit) {
    return slice(date, 0, limit);
}

std::optional<int> RedisBoard::rankOf(std::string_view date, const BoardLine& line) {
    auto rank = redis_.zrevrank(boardKey(date), memberOf(line));
    if (!rank)
        return std::nullopt;
    // Redis counts ranks from 0, the board from 1.
    return static_cast<int>(*rank) + 1;
}

std::int64_t RedisBoard::count(std::string_view date) {
    return redis_.zcard(boardKey(date));
}

std::optional<std::int64_t> RedisBoard::builtUpTo(std::string_view date) {
    auto key = builtKey(date);
    auto reply = checked(redis_.command(key, {"GET", key}), "GET");
    // The marker was not set or has expired, which differs from a board built and found empty.
    if (reply.isNil())
        return std::nullopt;
    std::int64_t moment = 0;
    std::from_chars(reply.text.data(), reply.text.data() + reply.text.size(), moment);
    return moment;
}

void RedisBoard::setBuiltUpTo(std::string_view date, std::int64_t nowMs) {
    auto key = builtKey(date);
    checked(
        redis_.command(key, {"SET", key, std::to_string(nowMs), "EX", std::to_string(boardLifetimeSeconds)}),
        "SET");
}

void RedisBoard::replace(std::string_view date, const std::vector<BoardLine>& lines,
                         std::int64_t builtUpToMs) {
    auto aside = asideKey(date);
    auto board = boardKey(date);
    // Clears what an interrupted rebuild may have left, which would otherwise be mixed into this
    // one.
    checked(redis_.command(aside, {"DEL", aside}), "DEL");
    for (std::size_t first = 0; first < lines.size(); first += linesPerCommand) {
        std::vector<std::string> words{"ZADD", aside};
        for (std::size_t index = first; index < std::min(lines.size(), first + linesPerCommand); ++index) {
            words.push_back(std::to_string(lines[index].score));
            words.push_back(memberOf(lines[index]));
        }
        checked(redis_.command(aside, words), "ZADD");
    }
    // With no lines no ZADD ran, so the key aside does not exist and RENAME would fail; the live
    // board is deleted instead.
    if (lines.empty()) {
        checked(redis_.command(board, {"DEL", board}), "DEL");
    } else {
        // RENAME carries the expiry along, and it swaps the board in one step, so readers do not
        // meet a half-filled one.
        checked(redis_.command(aside, {"EXPIRE", aside, std::to_string(boardLifetimeSeconds)}), "EXPIRE");
        checked(redis_.command(aside, {"RENAME", aside, board}), "RENAME");
    }
    // Last, so that a failure above does not mark the board as built up to this moment.
    setBuiltUpTo(date, builtUpToMs);
}

bool RedisBoard::claimRebuild(std::string_view date, std::chrono::milliseconds lapse) {
    auto key = claimKey(date);
    // NX answers nil while another claim stands. The lapse ends a claim whose holder died before
    // releasing it.
    auto reply =
        checked(redis_.command(key, {"SET", key, "1", "NX", "PX", std::to_string(lapse.count())}), "SET");
    return !reply.isNil();
}

void RedisBoard::releaseRebuild(std::string_view date) {
    auto key = claimKey(date);
    checked(redis_.command(key, {"DEL", key}), "DEL");
}

} // namespace server
