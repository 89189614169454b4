#pragma once

#include "rules/Gametype.h"
#include "rules/ScoreBreakdown.h"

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

// Every event carries two times. `time` is the play clock: seconds of play since the game's
// first ball, standing still while play is stopped (pause, powerup panels and explanations, the
// extra-time offer); the ball schedule and a daub's value are functions of it. `wallTime` is a
// monotonic wall clock: seconds since the deal, running through pauses and panels too.
struct CallRecord {
    int number = 0;
    double time = 0;
    double wallTime = 0;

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
    double wallTime = 0;

    bool operator==(const DaubRecord&) const = default;
};

struct ClaimRecord {
    int card = 0;
    double time = 0;
    // "row 0" .. "row 4", "column 0" .. "column 4", "main diagonal", "anti-diagonal", "corners".
    std::vector<std::string> patterns;
    int points = 0;
    bool wrong = false;
    double wallTime = 0;

    bool operator==(const ClaimRecord&) const = default;
};

// A powerup used: its button pressed. `until`: the wall time its effect ended (a ball timer's short
// interval, a free daub's panel); none while it lasts, when the game ended first, or for the extra
// ball (its panel says when it closed).
struct PowerupRecord {
    std::string powerup;
    double time = 0;
    double wallTime = 0;
    std::optional<double> until{};

    bool operator==(const PowerupRecord&) const = default;
};

// A powerup offered by the full meter (drawn from the game's powerup stream).
struct OfferRecord {
    std::string powerup;
    double time = 0;
    double wallTime = 0;

    bool operator==(const OfferRecord&) const = default;
};

// An extra ball's pick panel: the card it drew from, its four numbers (fewer when the card had
// fewer undaubed cells), in slot order, and the number picked; none when the panel closed
// unpicked. `until`: the wall time the pick panel, or the picked-number panel after it, closed.
struct PanelRecord {
    int card = 0;
    std::vector<int> numbers;
    std::optional<int> pick{};
    double time = 0;
    double wallTime = 0;
    std::optional<double> until{};

    bool operator==(const PanelRecord&) const = default;
};

// The pause page: opened at `time` / `wallTime`, closed `seconds` of wall-clock time later (0
// while it is open, or when the game ended under it).
struct PauseRecord {
    double time = 0;
    double wallTime = 0;
    double seconds = 0;

    bool operator==(const PauseRecord&) const = default;
};

// The one extra-time offer of a game (the first time-out) and its answer: taken (the rewarded
// advert was watched), declined, or none yet.
struct ExtraTimeRecord {
    double time = 0;
    double wallTime = 0;
    std::optional<bool> taken{};
    double answeredAt = 0;
    double answeredWallTime = 0;

    bool operator==(const ExtraTimeRecord&) const = default;
};

// One game as it was dealt and played. A record is written when the game is dealt, kept up to
// date as it goes, and marked finished (with its breakdown) when it ends; a game that was killed
// stays unfinished. A record of format 2 says everything a replay needs (`Replay`, rules/Replay.h);
// format 1 records (kept from before) lack the offers, panels and times and cannot be replayed.
struct GameRecord {
    // The record's format: 2 for the records this version writes.
    static constexpr int CurrentFormat = 2;

    std::int64_t id = 0;
    int format = CurrentFormat;
    std::string rulesVersion;  // `RulesVersion` of the rules that played it
    std::string clientVersion; // the game's version
    std::string platform;      // "linux", "browser", ...
    std::string startedAt;     // local "yyyy-MM-dd HH:mm:ss"
    std::string date;          // local "yyyy-MM-dd"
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
    std::vector<OfferRecord> offers;
    std::vector<PanelRecord> panels;
    std::vector<PauseRecord> pauses;
    std::optional<ExtraTimeRecord> extraTimeOffer;
    bool extraTime = false;                  // the extra time was taken
    std::optional<ScoreBreakdown> breakdown; // finished games

    bool operator==(const GameRecord&) const = default;

    int total() const { return breakdown ? breakdown->total : 0; }
    // A replay can check it: format 2 or later.
    bool replayable() const { return format >= 2; }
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

// The record's JSON form: what `records [N]` prints, what the records file keeps and what a game
// sends to a server. `RecordFromJson(RecordJson(r)) == r` for every record.
nlohmann::json RecordJson(const GameRecord& record);
// The parts of `RecordJson`: one entry of its lists, and its breakdown.
nlohmann::json RecordEntryJson(const CallRecord& call);
nlohmann::json RecordEntryJson(const DaubRecord& daub);
nlohmann::json RecordEntryJson(const ClaimRecord& claim);
nlohmann::json RecordEntryJson(const PowerupRecord& used);
nlohmann::json RecordEntryJson(const OfferRecord& offer);
nlohmann::json RecordEntryJson(const PanelRecord& panel);
nlohmann::json RecordEntryJson(const PauseRecord& pause);
nlohmann::json ExtraTimeJson(const std::optional<ExtraTimeRecord>& offer);
nlohmann::json BreakdownJson(const ScoreBreakdown& breakdown);
// The fields of `RecordJson`; throws nlohmann::json::exception on a malformed body. A body
// without "format" is a format 1 record: the fields it lacks read as empty.
GameRecord RecordFromJson(const nlohmann::json& json);
