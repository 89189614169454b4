#pragma once

#include "server/storage/StorageTypes.h"
#include "server/verify/RecordReplay.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Judges a record submitted for a daily attempt: the rules library's replay on the attempt's
// seed, then the server's own rules on top of it (human reaction times, the two clocks agreeing,
// the attempt's own rules), and the flags that mark an accepted record for review.
class RecordVerifier {
public:
    // Faster than this after its call, a daub is no person's reaction.
    static constexpr double FastestReaction = 0.15;
    // How far wall-clock time less stops may stray from play time, as a share of play time.
    static constexpr double ClockTolerance = 0.03;
    // Flags: more than `QuickReactionsAllowed` daubs under `QuickReaction`; a spread (sample
    // standard deviation) of reactions under `EvenSpread` over at least `EvenSpreadDaubs` daubs.
    // People's spreads run from about 0.31 s up, a steady bot's 0.07-0.17 s. A one-card daily game
    // has some 8-13 reaction daubs, so the spread is judged from 8: at 8 a person with a 0.31 s
    // spread comes out under 0.12 s about once in 170 games (once in 3,000 at 13), a bot daubing
    // 0.70-1.00 s after each call in 99 of 100, and a flag only marks the record for review.
    static constexpr double QuickReaction = 0.25;
    static constexpr int QuickReactionsAllowed = 3;
    static constexpr double EvenSpread = 0.12;
    static constexpr int EvenSpreadDaubs = 8;

    explicit RecordVerifier(const RecordReplay& replay) : replay_(replay) {}

    // A verdict with a short code beside each reason and flag, for the metrics.
    struct Judgement {
        Verdict verdict;
        std::vector<std::string> reasonCodes;
        bool finished = false;
    };

    // `previous` is the attempt's latest accepted record, which a new one must continue.
    Judgement judge(const nlohmann::json& record, const Attempt& attempt, std::int64_t nowMs,
                    const std::optional<nlohmann::json>& previous) const;

private:
    const RecordReplay& replay_;
};

} // namespace server
