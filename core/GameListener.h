#pragma once

#include "rules/BingoPattern.h"
#include "rules/DaubKind.h"
#include "rules/Gametype.h"
#include "rules/PowerupType.h"

#include <cstdint>
#include <vector>

// When a game fact happened: `time` on the play clock (seconds of play since the first ball,
// still while play is stopped) and `wallTime`, a monotonic wall clock since the deal.
struct GameMoment {
    double time = 0;
    double wallTime = 0;
};

struct DaubReport {
    int number = 0;
    int card = 0;   // 0 the single card or dual card 1, 1 dual card 2
    int points = 0; // what the tap changed the score by
    DaubKind kind = DaubKind::Wrong;
    bool picked = false;   // a picked extra-ball number matched as well
    float meterPoints = 0; // what a timely daub pours into the powerup meter
    GameMoment at;
};

struct ClaimReport {
    int card = 0;
    bool wrong = false;
    // What the claim changed the score by: the patterns it found and the penalty.
    int points = 0;
    // The newly complete patterns it scored, in the order a claim examines them.
    std::vector<const BingoPattern*> patterns;
    GameMoment at;
};

struct GameEndReport {
    int score = 0;
    int bingoScore = 0;
    int wrongDaubCount = 0;
    int wrongBingoCount = 0;
    bool blackout = false;
};

// Everything the game core tells the layers built on it: one interface for every game fact, each
// with a body that does nothing, so that a listener hears only what it wants. The record keeper,
// the saved game, the powerup meter and panels listen; a listener added later needs no change in
// the core. A listener joins `GameListeners` and must leave before it goes.
class GameListener {
public:
    virtual ~GameListener() = default;

    // The game has been dealt: its mode, seed, ball order and cards (25 numbers each, row-major).
    virtual void GameDealt(Gametype /*mode*/, std::uint64_t /*seed*/, const std::vector<int>& /*ballOrder*/,
                           const std::vector<std::vector<int>>& /*cards*/) {}
    // `at.time` is the ball's place in the schedule, which a frame reaches a little later.
    virtual void BallCalled(int /*number*/, const GameMoment& /*at*/) {}
    virtual void CellDaubed(const DaubReport& /*daub*/) {}
    virtual void BingoClaimed(const ClaimReport& /*claim*/) {}
    // A single card's row or column check of the last claim found a further pattern in a later
    // frame (the checks score one pattern of a kind a quarter of a second after another).
    virtual void LatePatternScored(int /*card*/, const BingoPattern& /*pattern*/, const GameMoment& /*at*/) {}
    virtual void PowerupOffered(PowerupType /*powerup*/, const GameMoment& /*at*/) {}
    virtual void PowerupUsed(PowerupType /*powerup*/, const GameMoment& /*at*/) {}
    // A powerup button became available or unavailable (an offer, a use, a resumed game).
    virtual void PowerupAvailability(PowerupType /*powerup*/, bool /*available*/) {}
    // The effect of a used powerup is over: the ball timer's short interval, the free daub's panel.
    virtual void PowerupEnded(PowerupType /*powerup*/, const GameMoment& /*at*/) {}
    // The extra ball's pick panel opened with `numbers` drawn from card `card`.
    virtual void PickPanelShown(int /*card*/, const std::vector<int>& /*numbers*/, const GameMoment& /*at*/) {
    }
    virtual void NumberPicked(int /*number*/, const GameMoment& /*at*/) {}
    // The pick panel, or the picked-number panel after it, closed.
    virtual void PickPanelClosed(const GameMoment& /*at*/) {}
    virtual void Paused(const GameMoment& /*at*/) {}
    virtual void Resumed(const GameMoment& /*at*/) {}
    virtual void ExtraTimeOffered(const GameMoment& /*at*/) {}
    virtual void ExtraTimeAnswered(bool /*taken*/, const GameMoment& /*at*/) {}
    // The card in view changed (two-card games): 0 card 1, 1 card 2.
    virtual void CardSwitched(int /*card*/) {}
    // Once per game, before the game-over panel shows.
    virtual void GameEnded(const GameEndReport& /*end*/) {}
};

// The listeners of the game in play, told in the order they joined. A listener may join or leave
// while the others are told: one that left is not told again.
class GameListeners {
public:
    static void Add(GameListener& listener);
    static void Remove(GameListener& listener);
    static bool Has(const GameListener& listener);

    template <class Fact> static void Tell(Fact&& fact) {
        const std::vector<GameListener*> told = list();
        for (GameListener* listener : told)
            if (Has(*listener))
                fact(*listener);
    }

private:
    static std::vector<GameListener*>& list();
};
