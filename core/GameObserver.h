#pragma once

#include "core/Gametype.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

// How a tap on a card cell was judged.
enum class DaubKind {
    Timely,  // the latest ball, while its clock ran
    Late,    // the latest ball after its clock ran out: marked, no points
    Earlier, // a ball called before the latest
    Picked,  // a number picked with the extra ball, not called
    Free,    // the pending free daub
    Wrong,   // a number neither called nor picked
};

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

// What the game core tells the layers that listen to a game (the record keeper, the announcer of
// a screen reader's sentences). The core tells every listener, in the order they were added (none:
// nobody listens, and the game goes on); a listener adds itself and must remove itself before it
// goes.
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

    static void add(GameObserver& observer);
    static void remove(GameObserver& observer);
    // Calls `tell(listener)` for each listener. One that a call adds hears from the next fact on;
    // one that a call removes is not told again.
    template <typename Tell> static void notify(Tell&& tell) {
        const std::vector<GameObserver*> listening = listeners_;
        for (GameObserver* observer : listening)
            if (std::find(listeners_.begin(), listeners_.end(), observer) != listeners_.end())
                tell(*observer);
    }

private:
    inline static std::vector<GameObserver*> listeners_;
};
