#pragma once

#include "rules/BingoPattern.h"
#include "rules/DaubKind.h"
#include "rules/Deal.h"
#include "rules/Gametype.h"
#include "rules/Judgement.h"
#include "rules/ScoreBreakdown.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The rules of one game as plain data over the play clock: the deal, the calls, the cards'
// daubs and scored patterns, the pending powerup daubs, the meter and the score. It judges a daub
// and a claim as the game screen does; a replay drives it from a record.
class RulesGame {
public:
    RulesGame(Gametype mode, std::uint64_t seed);

    Gametype mode() const { return mode_; }
    const DealtGame& deal() const { return deal_; }

    // --- ball calling ---
    const std::vector<int>& called() const { return called_; }
    bool AllCalled() const { return called_.size() >= deal_.ballOrder.size(); }
    // The next ball of the order; 0 when every ball has been called.
    int NextBall() const;
    // The play time the next ball is due: 0 for the first.
    double NextCallAt() const { return nextCallAt_; }
    // Calls the next ball at play time `at`, with the ball timer on or off; returns its number
    // (0 when every ball has been called).
    int Call(double at, bool ballTimerOn);
    std::optional<double> CalledAt(int number) const;

    // --- the cards ---
    // The cell (row-major) of `number` on card `card`; none when it is not on that card.
    std::optional<int> CellOf(int card, int number) const;
    bool Daubed(int card, int cell) const;
    // The cells of `card` still to daub, row-major; the free centre never is.
    std::vector<int> ToDaub(int card) const;
    // Every cell of every card daubed.
    bool Blackout() const;

    // --- powerups ---
    void GrantFreeDaub() { freeDaubs_ = 1; }
    void EndFreeDaub() { freeDaubs_ = 0; }
    bool FreeDaubPending() const { return freeDaubs_ > 0; }
    void Pick(int number) { picked_.push_back(number); }
    void EndPick() { picked_.clear(); }
    const std::vector<int>& picked() const { return picked_; }
    // Meter points gathered since the last offer.
    float meter() const { return meter_; }
    void EmptyMeter() { meter_ = 0; }

    using DaubResult = DaubJudgement;
    // A tap on cell `cell` (row-major) of card `card` at play time `at`. A daubed cell takes no
    // tap: it gives a wrong verdict with no change at all (the screen never sends one).
    DaubResult Daub(int card, int cell, double at);

    struct ClaimResult {
        // The newly complete patterns of the card, in the order a claim examines them.
        std::vector<const BingoPattern*> patterns;
        bool wrong = false;
        int points = 0;
    };
    // A bingo claim on card `card`: every complete pattern not scored before scores, or, when
    // there is none, the claim is wrong.
    ClaimResult Claim(int card);
    bool Scored(int card, const BingoPattern& pattern) const;
    // A claim's check in a later frame: `pattern` scores when it is complete and not scored yet
    // (the single card's checks score one pattern of a kind a quarter of a second after another,
    // and a daub meanwhile may complete the next). True when it scored.
    bool ScoreLatePattern(int card, const BingoPattern& pattern);

    // --- score ---
    int score() const { return score_; }
    int bingoScore() const { return bingoScore_; }
    int wrongDaubs() const { return wrongDaubs_; }
    int wrongClaims() const { return wrongClaims_; }
    // The breakdown of the score so far, with the blackout bonus when every cell is daubed.
    ScoreBreakdown Breakdown() const;

private:
    std::size_t patternIndex(const BingoPattern& pattern) const;

    Gametype mode_;
    DealtGame deal_;
    std::vector<int> called_;
    std::vector<double> calledAt_;
    double nextCallAt_ = 0;
    double latestInterval_ = 0;
    std::vector<std::array<bool, CardCells>> daubed_;
    std::vector<std::array<bool, 13>> scored_;
    int freeDaubs_ = 0;
    std::vector<int> picked_;
    float meter_ = 0;
    int score_ = 0;
    int bingoScore_ = 0;
    int wrongDaubs_ = 0;
    int wrongClaims_ = 0;
};
