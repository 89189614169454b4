#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Times are milliseconds since the Unix epoch (UTC); dates are "yyyy-MM-dd" in the server's day
// zone.

struct Player {
    std::int64_t id = 0;
    std::string nickname;
};

// Where a daily attempt stands. An open attempt may have a last accepted state (a record of a game
// still in play); once it expires it is ranked there, as given up.
enum class AttemptState { Open, Finished, Refused };

// An attempt's state as both databases store it: "open", "finished" or "refused".
inline std::string_view stateName(AttemptState state) {
    switch (state) {
    case AttemptState::Open:
        return "open";
    case AttemptState::Finished:
        return "finished";
    case AttemptState::Refused:
        return "refused";
    }
    return "open";
}

inline AttemptState stateFromName(std::string_view name) {
    if (name == "finished")
        return AttemptState::Finished;
    if (name == "refused")
        return AttemptState::Refused;
    return AttemptState::Open;
}

struct Attempt {
    std::int64_t id = 0;
    std::int64_t playerId = 0;
    std::string date;
    std::uint64_t seed = 0;
    std::string mode;
    std::string rulesVersion;
    std::int64_t createdAtMs = 0;
    std::int64_t expiresAtMs = 0;
    AttemptState state = AttemptState::Open;
};

struct OpenedAttempt {
    Attempt attempt;
    bool created = false; // false: the player's attempt of that date was there already
};

// The server's answer to one submitted record, kept so that the same record gets the same answer.
struct Verdict {
    bool accepted = false;
    int score = 0;
    std::vector<std::string> reasons; // why it was refused; empty when accepted
    std::vector<std::string> flags;   // why an accepted record is marked for review

    bool operator==(const Verdict&) const = default;
};

// A record as it was submitted for an attempt, with the verdict of its replay.
struct SubmittedRecord {
    std::int64_t attemptId = 0;
    std::string recordHash; // hex SHA-256 of the body: the same record is the same hash
    std::string body;       // the record's JSON as sent
    bool finished = false;  // the record is of a game that ended
    Verdict verdict;
    std::int64_t submittedAtMs = 0;
};

// What a submitted record is judged against: its attempt, the verdict it got if it was submitted
// before, and the attempt's latest accepted record that it must go on from.
struct AttemptForRecord {
    std::optional<Attempt> attempt;
    std::optional<Verdict> kept;
    std::optional<std::string> lastAccepted;
};

enum class SubmitOutcome {
    Stored,       // the verdict was stored: an accepted record is the attempt's state from now on
    SameAsBefore, // this record was stored before: `verdict` is the answer it got then
    Closed,       // the attempt is finished or refused and this is another record
    NoAttempt,    // no such attempt (or it was deleted with its player)
};

// One line of a day's board. Ranks follow the score, higher first; equal scores go to the
// earlier finish.
struct RankEntry {
    int rank = 0;
    std::int64_t playerId = 0;
    std::string nickname;
    int score = 0;

    bool operator==(const RankEntry&) const = default;
};

struct SubmitResult {
    SubmitOutcome outcome = SubmitOutcome::Stored;
    Verdict verdict;
    // The rank of the line the record put or kept on its day's board, when the storage knew it at
    // once; none: ask rankOf.
    std::optional<RankEntry> rank = std::nullopt;
};

// An analytics event as the game uploads it, with the run that sent it.
struct AnalyticsEvent {
    std::string name;
    std::string time; // as the game sent it (ISO 8601 UTC)
    std::string runId;
};

} // namespace server
