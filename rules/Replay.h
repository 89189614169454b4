#pragma once

#include "rules/GameRecord.h"
#include "rules/ScoreBreakdown.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// The rules a record can break. Each names one check of `Replay`.
enum class BrokenRuleKind {
    Deal,             // the record's ball order or cards are not what its seed and mode deal
    CallOrder,        // a call is not the next ball of the deal's order
    CallSchedule,     // a call is not at the time the ball schedule gives it
    DaubBeforeCall,   // a daub judged as a called number before that number was called
    DaubNotOnCard,    // a daub of a number that is not on the card it names
    DaubVerdict,      // a daub judged or scored otherwise than the rules judge it
    PickOutsidePanel, // a pick that is not one of its panel's numbers, or a panel not drawn from the game's
                      // stream
    Offer,            // an offer that is not the powerup the game's stream draws, or of one already available
    ClaimVerdict,     // a claim judged or scored otherwise than the rules judge it
    Total,            // the breakdown or total does not follow from the events
    NotReplayable,    // a format 1 record: it lacks what a replay needs
};

// "deal", "call-order", "call-schedule", "daub-before-call", "daub-not-on-card", "daub-verdict",
// "pick-outside-panel", "offer", "claim-verdict", "total", "not-replayable".
std::string_view BrokenRuleName(BrokenRuleKind kind);

struct BrokenRule {
    BrokenRuleKind kind = BrokenRuleKind::Total;
    // What was found against what the rules give, for a person to read.
    std::string detail;

    bool operator==(const BrokenRule&) const = default;
};

// What a replay of a record found: the breakdown the events come to (the total among it) and
// every rule the record breaks, in the order the events show them.
struct ReplayResult {
    ScoreBreakdown breakdown;
    std::vector<BrokenRule> broken;

    int total() const { return breakdown.total; }
    bool sound() const { return broken.empty(); }
    bool breaks(BrokenRuleKind kind) const;
};

// Replays `record`: deals again from its seed and mode, runs its calls, daubs, claims, powerup
// uses, offers and panels in the order of their times through the rules, and compares every
// recorded verdict, score and the breakdown with what the rules give. A format 1 record gives
// only `NotReplayable`. An unfinished record is replayed as far as it goes; its breakdown is the
// running score's (no blackout unless every cell was daubed).
ReplayResult Replay(const GameRecord& record);

// {"total": N, "breakdown": {...}, "sound": bool, "broken": [{"rule": "...", "detail": "..."}]}
nlohmann::json ReplayJson(const ReplayResult& result);
