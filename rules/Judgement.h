#pragma once

#include "rules/BallSchedule.h"
#include "rules/BingoPattern.h"
#include "rules/DaubKind.h"

#include <functional>
#include <vector>

// The two verdicts of the game, as plain functions: what a tap on a cell and a bingo claim come
// to. The game screen and a replay both ask them, so that one rulebook judges every game.

// Where a tap on a cell finds the game.
struct DaubSituation {
    // How many of the numbers picked with the extra ball (and not yet daubed) are the cell's.
    int pickMatches = 0;
    bool freeDaubPending = false;
    // The cell's number has been called; `latest`: it is the latest ball.
    bool called = false;
    bool latest = false;
    // What a daub of the latest ball is worth now (`BallSchedule`).
    BallSchedule::LatestBallDaub latestValue;
    int score = 0;
};

struct DaubJudgement {
    // The last rule that took the tap.
    DaubKind kind = DaubKind::Wrong;
    // A picked number matched: the star mark, and the picked-number panel closes.
    bool picked = false;
    // The pending free daub was used: the star mark.
    bool freeDaubUsed = false;
    // The cell is daubed (by any rule): it leaves its card's to-daub list.
    bool daubed = false;
    // A called number's daub mark (besides any star mark).
    bool daubMark = false;
    // What the tap changes the score by.
    int points = 0;
    // The points a timely or earlier daub shows ("+N"); 0 for none.
    int shownPoints = 0;
    // The value logged for a daub of a called number ("Daub Score::N").
    int loggedValue = 0;
    // A timely daub's banner: 2 excellent, 1 great, -1 none.
    int banner = -1;
    float meterPoints = 0;
};

// A tap: each matching pick scores 60; a pending free daub takes any cell for 60 and ends the tap;
// a called number scores the latest ball's value, or 30 for an earlier ball; anything else is
// wrong and costs 50 when the score is above that.
DaubJudgement JudgeDaub(const DaubSituation& situation);

struct ClaimJudgement {
    bool wrong = false;
    int points = 0;
};

// A claim finding `newPatterns` complete, not yet scored patterns: 500 each, or, with none, 100
// off a score above that.
ClaimJudgement JudgeClaim(int newPatterns, int score);

// Every cell of `pattern` is daubed, as `daubed` tells.
bool PatternComplete(const BingoPattern& pattern, const std::function<bool(CardCell)>& daubed);
