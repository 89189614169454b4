#pragma once

#include "core/PlayClocks.h"
#include "rules/Gametype.h"

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// Everything a game in play needs to go on where it was after the process is gone: the mode, the
// ball order and the calls, the cards with their marks and scored patterns, the score, the game
// clock and the ball clock, the extra-time state and the powerups. Plain data; the game core
// captures and restores it, the saving component above stores it.
struct GameSnapshot {
    // One card: its 25 numbers and marks, row-major, and the patterns scored on it.
    struct Card {
        std::array<int, 25> values{};
        std::array<bool, 25> marked{};
        // Marked by a powerup daub (the star mark) rather than a normal daub.
        std::array<bool, 25> starMarked{};
        std::vector<int> rows;
        std::vector<int> columns;
        bool mainDiagonal = false;
        bool antiDiagonal = false;
        bool corners = false;
    };

    static constexpr int currentVersion = 1;

    Gametype mode = Gametype::SingleCardEasy;
    // The game's seed, which dealt its ball order and cards.
    std::optional<std::uint64_t> seed;
    // The game's record in the records store, which the resumed game goes on writing; 0 for none.
    std::int64_t recordId = 0;
    std::vector<int> ballOrder;
    std::vector<int> called; // in calling order; the last one is the latest ball
    std::vector<Card> cards; // one, or two in the dual modes
    bool onSecondCard = false;

    int score = 0;
    int bingoScore = 0;
    int bingoCount = 0;
    int wrongDaubCount = 0;
    int wrongBingoCount = 0;

    float gameClock = 120; // seconds left in the game
    float ballClock = 0;   // seconds left before the next ball
    bool ballClockRunning = false;
    float ballRing = 0;     // seconds left on the latest ball's progress ring
    float currentValue = 0; // what a daub of the latest ball is worth
    // The game's clocks (`GameController::clocks`) and the values drawn from its powerup stream.
    // A snapshot saved before they were kept has none: the clocks then go on from the ball clock
    // alone.
    struct Clocks {
        PlayClocks clocks;
        std::uint64_t powerupDraws = 0;
    };
    std::optional<Clocks> clocks;
    // The clock's notices already given (120 s, 60 s, 30 s, 10 s).
    std::array<bool, 4> clockThresholds{};
    bool extraTimeOffered = false; // the one extra-time offer has been made
    bool extraTimeOfferOpen = false;

    float powerupMeter = 0;
    // By PowerupType: the button is available. A powerup whose panel was open when the game was
    // saved counts as available again: its effect had not been had.
    std::array<bool, 3> powerupsAvailable{};
    // By PowerupType: the first-use explanation has been seen (the stored "...Powerup" keys).
    std::array<bool, 3> firstUseSeen{};

    nlohmann::json toJson() const;
    // The snapshot in `json`; none, with the reason in `problem`, when it is not a whole snapshot
    // of this version whose cards and calls fit its mode.
    static std::optional<GameSnapshot> fromJson(const nlohmann::json& json, std::string& problem);
};
