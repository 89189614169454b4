#pragma once

#include "rules/DaubKind.h"
#include "rules/Gametype.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct DaubReport {
    int number = 0;
    int card = 0;   // 0 the single card or dual card 1, 1 dual card 2
    int points = 0; // what the tap changed the score by
    DaubKind kind = DaubKind::Wrong;
    bool picked = false; // a picked extra-ball number matched as well
};

struct ClaimReport {
    int card = 0;
    bool wrong = false;
    // What the claim changed the score by within the tap: the patterns found at once and the
    // penalty. Patterns that a row or column check finds in later frames come on top.
    int points = 0;
};

struct GameEndReport {
    int score = 0;
    int bingoScore = 0;
    int wrongDaubCount = 0;
    int wrongBingoCount = 0;
    bool blackout = false;
};

// What the game core tells the layer that keeps the game's record. The core calls the one
// listener in `current` (none: nobody listens, and the game goes on); the listener installs itself
// and must clear `current` before it goes.
class GameObserver {
public:
    virtual ~GameObserver() = default;

    // The game has been dealt: its mode, seed, ball order and cards (25 numbers each, row-major).
    virtual void GameDealt(Gametype /*mode*/, std::uint64_t /*seed*/, const std::vector<int>& /*ballOrder*/,
                           const std::vector<std::vector<int>>& /*cards*/) {}
    virtual void BallCalled(int /*number*/) {}
    virtual void CellDaubed(const DaubReport& /*daub*/) {}
    virtual void BingoClaimed(const ClaimReport& /*claim*/) {}
    // "extraBall", "freeDaub" or "ballTimer".
    virtual void PowerupUsed(std::string_view /*powerup*/) {}
    virtual void ExtraTimeTaken() {}
    // Once per game, before the game-over panel shows.
    virtual void GameEnded(const GameEndReport& /*end*/) {}

    inline static GameObserver* current = nullptr;
};
