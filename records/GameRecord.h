#pragma once

#include "core/Gametype.h"
#include "core/ScoreBreakdown.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why a game was played: an ordinary game, a practice game (a game code dealt again, or the
// daily game after its first finished attempt), or the day's daily game.
enum class RecordKind { Normal, Practice, Daily };

std::string_view RecordKindName(RecordKind kind);
std::optional<RecordKind> RecordKindFromName(std::string_view name);

// Times are seconds of play since the game's first ball: the clock stands still while play is
// stopped (pause, powerup panels, the extra-time offer).
struct CallRecord {
    int number = 0;
    double time = 0;

    bool operator==(const CallRecord&) const = default;
};

struct DaubRecord {
    int number = 0;
    int card = 0;
    double time = 0;
    // Seconds from the number's call to the daub; none when the number had not been called.
    std::optional<double> sinceCall;
    int points = 0;
    // "timely", "late", "earlier", "picked", "free" or "wrong".
    std::string verdict;
    bool picked = false;

    bool operator==(const DaubRecord&) const = default;
};

struct ClaimRecord {
    int card = 0;
    double time = 0;
    // "row 0" .. "row 4", "column 0" .. "column 4", "main diagonal", "anti-diagonal", "corners".
    std::vector<std::string> patterns;
    int points = 0;
    bool wrong = false;

    bool operator==(const ClaimRecord&) const = default;
};

struct PowerupRecord {
    std::string powerup;
    double time = 0;

    bool operator==(const PowerupRecord&) const = default;
};

// One game as it was dealt and played. A record is written when the game is dealt, kept up to
// date as it goes, and marked finished (with its breakdown) when it ends; a game that was killed
// stays unfinished.
struct GameRecord {
    std::int64_t id = 0;
    std::string startedAt; // local "yyyy-MM-dd HH:mm:ss"
    std::string date;      // local "yyyy-MM-dd"
    Gametype mode = Gametype::SingleCardEasy;
    std::uint64_t seed = 0;
    RecordKind kind = RecordKind::Normal;
    bool finished = false;
    std::vector<int> ballOrder;
    std::vector<std::vector<int>> cards; // 25 numbers each, row-major; the centre is the free space
    std::vector<CallRecord> calls;
    std::vector<DaubRecord> daubs;
    std::vector<ClaimRecord> claims;
    std::vector<PowerupRecord> powerups;
    bool extraTime = false;
    std::optional<ScoreBreakdown> breakdown; // finished games

    int total() const { return breakdown ? breakdown->total : 0; }
    int patternCount() const;
    int wrongDaubs() const;
    int wrongClaims() const;
    bool blackout() const { return breakdown && breakdown->blackoutBonus > 0; }
    // The mean time from call to daub over the daubs of called numbers; none without such daubs.
    std::optional<double> meanReaction() const;
    // Numbers that were called and stand on a card but were never daubed there, in calling order.
    std::vector<std::pair<int, int>> missedNumbers() const; // (number, card)
};

// What the statistics need of a game, kept in columns of its own so that they are read without
// the game's whole record.
struct GameSummary {
    std::int64_t id = 0;
    Gametype mode = Gametype::SingleCardEasy;
    bool finished = false;
    int total = 0;
    int patterns = 0;
    int wrongDaubs = 0;
    int wrongClaims = 0;
    bool blackout = false;
    std::optional<double> reaction;

    static GameSummary Of(const GameRecord& record);
};

nlohmann::json RecordJson(const GameRecord& record);
// The parts of `RecordJson`: one entry of its lists, and its breakdown.
nlohmann::json RecordEntryJson(const CallRecord& call);
nlohmann::json RecordEntryJson(const DaubRecord& daub);
nlohmann::json RecordEntryJson(const ClaimRecord& claim);
nlohmann::json RecordEntryJson(const PowerupRecord& used);
nlohmann::json BreakdownJson(const ScoreBreakdown& breakdown);
// The fields of `RecordJson`; throws nlohmann::json::exception on a malformed body.
GameRecord RecordFromJson(const nlohmann::json& json);
