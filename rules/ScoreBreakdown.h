#pragma once

#include "rules/ScoreRules.h"

// The score breakdown of a finished game, as the game-over panel shows it and the game's record
// keeps it: the running score split into daub and pattern points with the penalties added back,
// and the blackout bonus on top.
struct ScoreBreakdown {
    static constexpr int WrongDaubPoints = ScoreRules::WrongDaubPenalty;
    static constexpr int WrongClaimPoints = ScoreRules::WrongClaimPenalty;
    static constexpr int BlackoutPoints = ScoreRules::BlackoutBonus;

    int daubPoints = 0;
    int bingoPoints = 0;
    int wrongDaubPenalty = 0;
    int wrongBingoPenalty = 0;
    int blackoutBonus = 0;
    // Daub points + bingo points + blackout bonus - both penalties: the running score plus the bonus.
    int total = 0;

    static ScoreBreakdown Of(int score, int bingoScore, int wrongDaubCount, int wrongBingoCount,
                             bool blackout) {
        ScoreBreakdown result;
        result.bingoPoints = bingoScore;
        result.wrongDaubPenalty = WrongDaubPoints * wrongDaubCount;
        result.wrongBingoPenalty = WrongClaimPoints * wrongBingoCount;
        result.daubPoints = score - bingoScore + result.wrongBingoPenalty + result.wrongDaubPenalty;
        result.blackoutBonus = blackout ? BlackoutPoints : 0;
        result.total = result.daubPoints + result.bingoPoints + result.blackoutBonus -
                       result.wrongBingoPenalty - result.wrongDaubPenalty;
        return result;
    }

    bool operator==(const ScoreBreakdown&) const = default;
};
