/*
 * Plays a record again under the rules and lists where it departs from them. run() compares the
 * deal, lets collect() turn the record's lists into events, sorts these and runs them against one
 * RulesGame and one PowerupStream. Both carry state from event to event, so the order decides the
 * outcome. The handlers note a mismatch through breaks() and the replay goes on, so one run can
 * report several. The resulting breakdown is the simulated game's, not the record's.
 */
#include "rules/Replay.h"

#include "rules/PowerupStream.h"
#include "rules/RulesGame.h"
#include "rules/ScoreRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// BrokenRuleName indexes this by the kind's value, so each name has to stand at its enumerator's
// position.
constexpr std::array<std::string_view, 11> ruleNames{
    "deal",          "call-order",         "call-schedule", "daub-before-call", "daub-not-on-card",
    "daub-verdict",  "pick-outside-panel", "offer",         "claim-verdict",    "total",
    "not-replayable"};

// In the order of PowerupType's values. The index also selects the flag in available_ and the
// candidates of an offer.
constexpr std::array<std::string_view, 3> powerupNames{"extraBall", "freeDaub", "ballTimer"};
constexpr int panelSlots = 4;
// Below the microsecond the clocks are the same.
constexpr double sameTime = 1e-6;
// Longer than a claim's checks take to score every pattern they find (five of a kind, a quarter
// of a second apart), with room for slow frames.
constexpr double lateClaimSeconds = 3;

// Gives -1 for an unknown name, which callers have to rule out before indexing.
int powerupIndex(std::string_view name) {
    const auto found = std::find(powerupNames.begin(), powerupNames.end(), name);
    return found == powerupNames.end() ? -1 : static_cast<int>(found - powerupNames.begin());
}

// One event of a record, to be run in the order the game ran them. Within one frame (the same wall
// time) the frame's own steps come first (calls, then offers and the ends of powerup effects),
// the taps of the next frame's input after them: a tap is judged before the time advances.
struct Event {
    // The first three fields are the sort key, compared in this order.
    double wallTime = 0;
    // 0 for calls; 1 for offers and the ends of effects and panels; 2 for powerup uses, panels,
    // daubs and claims.
    int phase = 0;
    // The position at which the event was collected, which settles the remaining ties.
    std::size_t order = 0;
    // Captures the replayer and, in most cases, a reference into the record, so both have to
    // outlive the run.
    std::function<void()> run;
};

// Good for one run: run() moves the result out, and the simulated state is not reset. The record
// is held by reference and has to outlive the object.
class Replayer {
public:
    explicit Replayer(const GameRecord& record)
        : record_(record), game_(record.mode, record.seed), stream_(record.seed) {}

    ReplayResult run() {
        checkDeal();
        collect();
        // A call and a daub both at wall time 12.0 run as call (phase 0), then daub (phase 2), so
        // the daub finds its number called.
        std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
            if (a.wallTime != b.wallTime)
                return a.wallTime < b.wallTime;
            if (a.phase != b.phase)
                return a.phase < b.phase;
            return a.order < b.order;
        });
        for (const Event& event : events_) {
            // Done before the event runs, so that a daub past a claim's deadline cannot complete
            // its patterns any more.
            expireLateClaims(event.wallTime);
            event.run();
        }
        // Infinity lies past any finite deadline, so what is still waiting after the last event is
        // reported here.
        expireLateClaims(std::numeric_limits<double>::infinity());
        result_.breakdown = game_.Breakdown();
        // A record without a breakdown has nothing to compare; the result still carries the
        // computed one.
        if (record_.breakdown && *record_.breakdown != result_.breakdown)
            breaks(
                BrokenRuleKind::Total,
                fmt::format("the record's total is {} (daubs {}, patterns {}, penalties {} and {}, blackout "
                            "{}); the events come to {}",
                            record_.breakdown->total, record_.breakdown->daubPoints,
                            record_.breakdown->bingoPoints, record_.breakdown->wrongDaubPenalty,
                            record_.breakdown->wrongBingoPenalty, record_.breakdown->blackoutBonus,
                            result_.breakdown.total));
        return std::move(result_);
    }

private:
    // Only notes the break. Whether the event still takes effect is up to the handler.
    void breaks(BrokenRuleKind kind, std::string detail) {
        result_.broken.push_back({kind, std::move(detail)});
    }

    void add(double wallTime, int phase, std::function<void()> run) {
        events_.push_back({wallTime, phase, events_.size(), std::move(run)});
    }

    // A mismatch does not stop the replay: later events are judged against the deal made from the
    // seed, not the recorded one.
    void checkDeal() {
        if (record_.ballOrder != game_.deal().ballOrder)
            breaks(BrokenRuleKind::Deal, "the ball order is not the one the seed deals");
        if (record_.cards != game_.deal().cards)
            breaks(BrokenRuleKind::Deal, "the cards are not the ones the seed deals");
    }

    // The order of these loops matters for equal wall times within a phase: a use runs before a
    // panel, a panel before a daub, and a daub before a claim, which then sees the cell daubed.
    void collect() {
        for (const CallRecord& call : record_.calls)
            add(call.wallTime, 0, [this, &call] { onCall(call); });
        for (const OfferRecord& offer : record_.offers)
            add(offer.wallTime, 1, [this, &offer] { onOffer(offer); });
        for (const PowerupRecord& used : record_.powerups) {
            add(used.wallTime, 2, [this, &used] { onUse(used); });
            // Without a recorded end there is no event, and the effect is not ended by the replay.
            if (used.until)
                add(*used.until, 1, [this, &used] { onEffectEnd(used); });
        }
        for (const PanelRecord& panel : record_.panels) {
            add(panel.wallTime, 2, [this, &panel] { onPanel(panel); });
            if (panel.until)
                add(*panel.until, 1, [this] { game_.EndPick(); });
        }
        for (const DaubRecord& daub : record_.daubs)
            add(daub.wallTime, 2, [this, &daub] { onDaub(daub); });
        for (const ClaimRecord& claim : record_.claims)
            add(claim.wallTime, 2, [this, &claim] { onClaim(claim); });
    }

    void onCall(const CallRecord& call) {
        const int expected = game_.NextBall();
        // No ball is left to compare with, so the surplus call is not applied.
        if (expected == 0) {
            breaks(BrokenRuleKind::CallOrder,
                   fmt::format("ball {} was called after every ball", call.number));
            return;
        }
        // Call has not run yet, hence the + 1: with four balls called, this is call 5.
        if (call.number != expected)
            breaks(BrokenRuleKind::CallOrder, fmt::format("call {} is ball {}; the deal's order has {}",
                                                          game_.called().size() + 1, call.number, expected));
        const double due = game_.NextCallAt();
        // Play times, not wall times, are compared: against 12 s, 12.0000005 passes and 12.00001
        // does not.
        if (std::abs(call.time - due) > sameTime)
            breaks(BrokenRuleKind::CallSchedule,
                   fmt::format("call {} is at {:.6f} s of play; the schedule has {:.6f} s",
                               game_.called().size() + 1, call.time, due));
        // Given the scheduled time, not the recorded one, so that a deviation in the record is not
        // carried into the game.
        game_.Call(due, ballTimerOn_);
    }

    void onOffer(const OfferRecord& offer) {
        // The powerups not in hand, in order, because the draw is a position in this list. With
        // freeDaub in hand the list is 0, 2, and a draw of 1 means ballTimer.
        std::vector<int> candidates;
        for (int type = 0; type < static_cast<int>(powerupNames.size()); ++type)
            if (!available_[static_cast<std::size_t>(type)])
                candidates.push_back(type);
        const int offered = powerupIndex(offer.powerup);
        // Returns before drawing, so the stream stays where it is.
        if (candidates.empty()) {
            breaks(BrokenRuleKind::Offer,
                   fmt::format("{} was offered with every powerup available", offer.powerup));
            return;
        }
        // Drawn once for each offer even if the record disagrees: the stream has to keep pace, or
        // later offers and panels would be compared with the wrong values.
        const int drawn =
            candidates[static_cast<std::size_t>(stream_.Offer(static_cast<int>(candidates.size())))];
        if (offered != drawn)
            breaks(BrokenRuleKind::Offer,
                   fmt::format("{} was offered; the game's stream offers {}", offer.powerup,
                               powerupNames[static_cast<std::size_t>(drawn)]));
        // The recorded powerup becomes available, not the drawn one, so that its use is not
        // reported as well.
        if (offered >= 0)
            available_[static_cast<std::size_t>(offered)] = true;
        game_.EmptyMeter();
    }

    void onUse(const PowerupRecord& used) {
        const int type = powerupIndex(used.powerup);
        // A use spends the offer, so using the same powerup again needs a new one. An unknown name
        // breaks the same rule.
        if (type < 0 || !available_[static_cast<std::size_t>(type)]) {
            breaks(BrokenRuleKind::Offer, fmt::format("{} was used without being offered", used.powerup));
        } else {
            available_[static_cast<std::size_t>(type)] = false;
        }
        // Takes effect even after a break, so that later events meet the state the record
        // describes. An extra ball needs nothing here, as its panel is an event of its own.
        if (used.powerup == "freeDaub")
            game_.GrantFreeDaub();
        else if (used.powerup == "ballTimer")
            ballTimerOn_ = true;
    }

    // The timer flag matters at calls: one that runs between the use and this end passes true to
    // Call.
    void onEffectEnd(const PowerupRecord& used) {
        if (used.powerup == "freeDaub")
            game_.EndFreeDaub();
        else if (used.powerup == "ballTimer")
            ballTimerOn_ = false;
    }

    void onPanel(const PanelRecord& panel) {
        // Checked first because the card indexes the deal below. A panel turned away here draws
        // nothing from the stream.
        if (panel.card < 0 || panel.card >= static_cast<int>(game_.deal().cards.size())) {
            breaks(BrokenRuleKind::PickOutsidePanel, fmt::format("a panel drew from card {}", panel.card));
            return;
        }
        // The cells open at this moment. Earlier daubs have to have run, or the positions would be
        // drawn from a longer list.
        const std::vector<int> cells = game_.ToDaub(panel.card);
        std::vector<int> drawn;
        // Two lookups lead to a number: in cells 3, 7, 9 position 1 is cell 7, and entry 7 of the
        // card is the number.
        for (int position : stream_.PanelPositions(static_cast<int>(cells.size()), panelSlots))
            drawn.push_back(game_.deal().cards[static_cast<std::size_t>(panel.card)][static_cast<std::size_t>(
                cells[static_cast<std::size_t>(position)])]);
        // The order counts too: the same numbers in other slots are a break.
        if (drawn != panel.numbers)
            breaks(BrokenRuleKind::PickOutsidePanel,
                   fmt::format("a panel offered {}; the game's stream draws {}",
                               fmt::join(panel.numbers, ", "), fmt::join(drawn, ", ")));
        if (!panel.pick)
            return;
        // Checked against the recorded numbers, so a panel that differs from the draw does not
        // make its pick a second break.
        if (std::find(panel.numbers.begin(), panel.numbers.end(), *panel.pick) == panel.numbers.end())
            breaks(
                BrokenRuleKind::PickOutsidePanel,
                fmt::format("{} was picked from a panel of {}", *panel.pick, fmt::join(panel.numbers, ", ")));
        game_.Pick(*panel.pick);
    }

    void onDaub(const DaubRecord& daub) {
        // Empty for a name that is no verdict, which the comparison after judging reports.
        const std::optional<DaubKind> verdict = DaubKindFromName(daub.verdict);
        const std::optional<int> cell = game_.CellOf(daub.card, daub.number);
        if (!cell) {
            // The text counts cards from 1, the record from 0.
            breaks(
                BrokenRuleKind::DaubNotOnCard,
                fmt::format("{} was daubed on card {}, which does not hold it", daub.number, daub.card + 1));
            return;
        }
        // Reported without returning: the daub is still judged, and may break the verdict rule as
        // well.
        if (verdict && IsCalledDaub(*verdict) && !game_.CalledAt(daub.number))
            breaks(
                BrokenRuleKind::DaubBeforeCall,
                fmt::format("{} was daubed as called at {:.6f} s, before its call", daub.number, daub.time));
        // Stops here so that one cell is not scored twice.
        if (game_.Daubed(daub.card, *cell)) {
            breaks(BrokenRuleKind::DaubVerdict,
                   fmt::format("{} was daubed twice on card {}", daub.number, daub.card + 1));
            return;
        }
        const RulesGame::DaubResult judged = game_.Daub(daub.card, *cell, daub.time);
        // Has to follow Daub, which may have just completed a pattern that an earlier claim is
        // waiting for.
        scoreLatePatterns();
        // Kind, points and the picked flag all have to agree; sinceCall is not compared.
        if (!verdict || *verdict != judged.kind || judged.points != daub.points ||
            judged.picked != daub.picked)
            breaks(
                BrokenRuleKind::DaubVerdict,
                fmt::format("the daub of {} at {:.6f} s is recorded {} for {}; the rules judge it {} for {}",
                            daub.number, daub.time, daub.verdict, daub.points, DaubKindName(judged.kind),
                            judged.points));
    }

    void onClaim(const ClaimRecord& claim) {
        // Scores what is complete at this moment. The names are then compared as sets, so their
        // order in the record does not matter.
        const RulesGame::ClaimResult judged = game_.Claim(claim.card);
        std::set<std::string> found;
        for (const BingoPattern* pattern : judged.patterns)
            found.insert(PatternName(*pattern));
        const std::set<std::string> recorded(claim.patterns.begin(), claim.patterns.end());
        // Patterns the claim's checks scored in later frames: complete by a daub meanwhile.
        std::vector<const BingoPattern*> later;
        // A name that matches no pattern is not added to `later`, so the size comparison below
        // exposes it: one found, none later, but two recorded.
        for (const std::string& name : recorded)
            if (!found.contains(name))
                for (const BingoPattern& pattern : BingoPatterns)
                    if (PatternName(pattern) == name)
                        later.push_back(&pattern);
        // Later scoring is open to a claim that found at least something, and only outside the
        // dual modes.
        const bool lateAllowed = !judged.wrong && !IsDualMode(record_.mode);
        // One pattern found now and two later come to 500 + 2 * 500 = 1500. For a wrong claim the
        // judged points stand alone.
        const int points =
            judged.points + (judged.wrong ? 0 : ScoreRules::PatternPoints * static_cast<int>(later.size()));
        const bool missing = std::any_of(found.begin(), found.end(),
                                         [&](const std::string& name) { return !recorded.contains(name); });
        if (judged.wrong != claim.wrong || points != claim.points || missing ||
            recorded.size() != found.size() + later.size() || (!later.empty() && !lateAllowed))
            breaks(
                BrokenRuleKind::ClaimVerdict,
                fmt::format(
                    "the claim at {:.6f} s on card {} is recorded {} ({}) for {}; the rules find {} for {}",
                    claim.time, claim.card + 1, claim.wrong ? "wrong" : "scored",
                    fmt::join(claim.patterns, ", "), claim.points,
                    judged.wrong ? std::string("nothing") : fmt::format("{}", fmt::join(found, ", ")),
                    judged.points));
        // The credit for these patterns is provisional: a claim at wall time 40 has until 43 for
        // daubs to complete them.
        if (!later.empty() && lateAllowed)
            late_.push_back({claim.card, std::move(later), claim.wallTime + lateClaimSeconds, claim.time});
    }

    // After a daub: the claims' later checks score the patterns it completed.
    void scoreLatePatterns() {
        for (LateClaim& claim : late_)
            std::erase_if(claim.patterns, [&](const BingoPattern* pattern) {
                // A pattern that scores leaves the list; the others are tried again after the next
                // daub.
                return game_.ScoreLatePattern(claim.card, *pattern);
            });
        // A claim left with an empty list would otherwise be reported when it expires.
        std::erase_if(late_, [](const LateClaim& claim) { return claim.patterns.empty(); });
    }

    // Patterns a claim was credited with that were still not complete when its checks ended.
    void expireLateClaims(double wallTime) {
        // The comparison is strict, so an event exactly at the deadline can still complete a
        // pattern.
        for (const LateClaim& claim : late_)
            if (claim.until < wallTime) {
                std::vector<std::string> names;
                for (const BingoPattern* pattern : claim.patterns)
                    names.push_back(PatternName(*pattern));
                breaks(BrokenRuleKind::ClaimVerdict,
                       fmt::format("the claim at {:.6f} s is credited with {}, which was not complete",
                                   claim.time, fmt::join(names, ", ")));
            }
        // Removed after reporting, so that the next event does not report the claim again.
        std::erase_if(late_, [&](const LateClaim& claim) { return claim.until < wallTime; });
    }

    struct LateClaim {
        int card = 0;
        // Points into BingoPatterns; holds the patterns still waiting to be completed.
        std::vector<const BingoPattern*> patterns;
        // The deadline in wall time, whereas `time` below is the claim's play time, kept for the
        // report.
        double until = 0;
        double time = 0;
    };
    std::vector<LateClaim> late_;

    const GameRecord& record_;
    RulesGame game_;
    PowerupStream stream_;
    // Indexed like powerupNames: set by an offer, cleared by the use.
    std::array<bool, 3> available_{};
    bool ballTimerOn_ = false;
    std::vector<Event> events_;
    ReplayResult result_;
};

} // namespace

std::string_view BrokenRuleName(BrokenRuleKind kind) {
    return ruleNames[static_cast<std::size_t>(kind)];
}

bool ReplayResult::breaks(BrokenRuleKind kind) const {
    return std::any_of(broken.begin(), broken.end(),
                       [kind](const BrokenRule& rule) { return rule.kind == kind; });
}

ReplayResult Replay(const GameRecord& record) {
    // Tested before a Replayer is built, since the lists and wall times it sorts and checks by
    // would be missing.
    if (!record.replayable()) {
        ReplayResult result;
        // Passed on as recorded, not recomputed.
        if (record.breakdown)
            result.breakdown = *record.breakdown;
        result.broken.push_back(
            {BrokenRuleKind::NotReplayable,
             fmt::format("a format {} record keeps too little to be replayed", record.format)});
        return result;
    }
    return Replayer(record).run();
}

nlohmann::json ReplayJson(const ReplayResult& result) {
    // Starts as an array so that a replay without breaks gives [] and not null.
    auto broken = nlohmann::json::array();
    for (const BrokenRule& rule : result.broken)
        broken.push_back({{"rule", BrokenRuleName(rule.kind)}, {"detail", rule.detail}});
    return {{"total", result.total()},
            {"breakdown", BreakdownJson(result.breakdown)},
            {"sound", result.sound()},
            {"broken", std::move(broken)}};
}
