/*
 * Keeps one game's state from its deal onward: calls append to two parallel lists, daubs set
 * cells, and claims turn finished cells into scored patterns. Daub and Claim gather the facts,
 * hand the verdict to JudgeDaub and JudgeClaim, then apply the result to the shared score, counts
 * and flags. Time is passed in by the caller, so calls and daubs must arrive in play order for the
 * latest ball to be the right one.
 */
#include "rules/RulesGame.h"

#include "rules/BallSchedule.h"
#include "rules/Judgement.h"
#include "rules/ScoreRules.h"

#include <algorithm>

// The two grids take their size from the deal, so deal_ has to be built before the body runs. The
// free centre starts daubed, which is why patterns through it need one daub fewer.
RulesGame::RulesGame(Gametype mode, std::uint64_t seed) : mode_(mode), deal_(Deal(mode, seed)) {
    daubed_.resize(deal_.cards.size());
    scored_.resize(deal_.cards.size());
    for (auto& card : daubed_) {
        card.fill(false);
        card[FreeCell] = true;
    }
    for (auto& card : scored_)
        card.fill(false);
}

int RulesGame::NextBall() const {
    return AllCalled() ? 0 : deal_.ballOrder[called_.size()];
}

int RulesGame::Call(double at, bool ballTimerOn) {
    const int number = NextBall();
    if (number == 0)
        return 0;
    called_.push_back(number);
    // The rounded time is what gets stored, and both the next due time and the value of a daub are
    // measured from it rather than from the raw `at`.
    calledAt_.push_back(BallSchedule::Rounded(at));
    // Kept with the call because the ball timer may change before the daub: the latest ball is
    // valued on the interval it was called with.
    latestInterval_ = BallSchedule::IntervalFor(ballTimerOn);
    nextCallAt_ = BallSchedule::NextCallAt(calledAt_.back(), latestInterval_);
    return number;
}

std::optional<double> RulesGame::CalledAt(int number) const {
    const auto found = std::find(called_.begin(), called_.end(), number);
    if (found == called_.end())
        return std::nullopt;
    // The position in called_ is also the position in calledAt_, so the two lists must grow
    // together.
    return calledAt_[static_cast<std::size_t>(found - called_.begin())];
}

std::optional<int> RulesGame::CellOf(int card, int number) const {
    if (card < 0 || static_cast<std::size_t>(card) >= deal_.cards.size())
        return std::nullopt;
    const auto& numbers = deal_.cards[static_cast<std::size_t>(card)];
    const auto found = std::find(numbers.begin(), numbers.end(), number);
    if (found == numbers.end())
        return std::nullopt;
    return static_cast<int>(found - numbers.begin());
}

bool RulesGame::Daubed(int card, int cell) const {
    return daubed_[static_cast<std::size_t>(card)][static_cast<std::size_t>(cell)];
}

std::vector<int> RulesGame::ToDaub(int card) const {
    std::vector<int> cells;
    for (int cell = 0; cell < CardCells; ++cell)
        if (!Daubed(card, cell))
            cells.push_back(cell);
    return cells;
}

bool RulesGame::Blackout() const {
    return std::all_of(daubed_.begin(), daubed_.end(), [](const auto& card) {
        return std::all_of(card.begin(), card.end(), [](bool daubed) { return daubed; });
    });
}

// Judges from the state before the tap, then applies the outcome. An invalid or already daubed
// cell returns before anything is touched.
RulesGame::DaubResult RulesGame::Daub(int card, int cell, double at) {
    DaubResult result;
    if (card < 0 || static_cast<std::size_t>(card) >= deal_.cards.size() || cell < 0 || cell >= CardCells ||
        Daubed(card, cell))
        return result;
    const int number = deal_.cards[static_cast<std::size_t>(card)][static_cast<std::size_t>(cell)];
    DaubSituation situation;
    situation.pickMatches = static_cast<int>(std::count(picked_.begin(), picked_.end(), number));
    situation.freeDaubPending = freeDaubs_ > 0;
    situation.called = std::find(called_.begin(), called_.end(), number) != called_.end();
    situation.latest = situation.called && number == called_.back();
    // Before the first call there is no latest ball and calledAt_.back() would be undefined, so
    // latestValue keeps its default.
    if (!called_.empty())
        situation.latestValue =
            BallSchedule::DaubOfLatest(calledAt_.back(), latestInterval_, called_.size() == 1, at);
    situation.score = score_;
    result = JudgeDaub(situation);
    if (result.picked)
        EndPick(); // the picked-number panel closes with its daub
    if (result.freeDaubUsed)
        --freeDaubs_;
    if (result.daubed)
        daubed_[static_cast<std::size_t>(card)][static_cast<std::size_t>(cell)] = true;
    if (result.kind == DaubKind::Wrong)
        ++wrongDaubs_;
    meter_ += result.meterPoints;
    score_ += result.points;
    return result;
}

// Works by address: the pattern must be an element of BingoPatterns itself, since a copy would
// give a meaningless index into scored_.
std::size_t RulesGame::patternIndex(const BingoPattern& pattern) const {
    return static_cast<std::size_t>(&pattern - BingoPatterns.data());
}

bool RulesGame::Scored(int card, const BingoPattern& pattern) const {
    return scored_[static_cast<std::size_t>(card)][patternIndex(pattern)];
}

RulesGame::ClaimResult RulesGame::Claim(int card) {
    ClaimResult result;
    if (card < 0 || static_cast<std::size_t>(card) >= deal_.cards.size())
        return result;
    // One claim collects all the patterns completed since the last one, so a daub that finishes a
    // row and a column yields both. Marking them here keeps a repeated claim from finding them
    // again. Cells are row-major: row 2, column 2 is cell 12.
    for (const BingoPattern& pattern : BingoPatterns) {
        if (Scored(card, pattern) ||
            !PatternComplete(pattern, [&](CardCell at) { return Daubed(card, at.row * 5 + at.column); }))
            continue;
        scored_[static_cast<std::size_t>(card)][patternIndex(pattern)] = true;
        result.patterns.push_back(&pattern);
    }
    const ClaimJudgement judged = JudgeClaim(static_cast<int>(result.patterns.size()), score_);
    result.wrong = judged.wrong;
    result.points = judged.points;
    score_ += judged.points;
    if (judged.wrong)
        ++wrongClaims_;
    else
        bingoScore_ += judged.points;
    return result;
}

// Unlike Claim, finding nothing costs no points and counts no wrong claim.
bool RulesGame::ScoreLatePattern(int card, const BingoPattern& pattern) {
    if (card < 0 || static_cast<std::size_t>(card) >= deal_.cards.size() || Scored(card, pattern) ||
        !PatternComplete(pattern, [&](CardCell at) { return Daubed(card, at.row * 5 + at.column); }))
        return false;
    scored_[static_cast<std::size_t>(card)][patternIndex(pattern)] = true;
    // Both sums rise by the same 500, so the daub points, derived from their difference, stay
    // unchanged.
    score_ += ScoreRules::PatternPoints;
    bingoScore_ += ScoreRules::PatternPoints;
    return true;
}

ScoreBreakdown RulesGame::Breakdown() const {
    // score_ never contains the blackout bonus. With score 450, bingo score 500, one wrong daub
    // and one wrong claim, daub points are 450 - 500 + 100 + 50 = 100 and the total is 450 again,
    // or 2450 with a blackout.
    return ScoreBreakdown::Of(score_, bingoScore_, wrongDaubs_, wrongClaims_, Blackout());
}
