#pragma once

#include "core/GameObserver.h"

class CellData;
class GameController;

// What a tap on a cell came to, as the cell shows it: a star mark for a picked number or the free
// daub, a daub mark for a called number (with the score pop-up and the burst for a timely one),
// the penalty for a wrong one.
struct DaubVerdict {
    // The last rule that took the tap (see `DaubKind`).
    DaubKind kind = DaubKind::Wrong;
    // A picked extra-ball number matched the cell as well (star mark, 60 points).
    bool picked = false;
    // The points of the daub score pop-up ("+N"); 0 when none is shown.
    int shownPoints = 0;
};

// The one rule that judges a tap on a card cell. It scores the tap, takes the cell out of its
// card's to-daub list, tells the powerups through `GameEvents` and the game's record through
// `GameObserver` (the tap's score change), and returns what the cell shows:
// - a picked extra-ball number scores 60 (each matching pick), and the pick panels hear of it;
// - a pending free daub takes any cell for 60 and ends the tap;
// - a called number: the latest ball scores the ball's current value (200 falling to 100) while
//   at least 0 s of its clock are left, with 75, 50 or 25 meter points and the excellent or great
//   banner for 2 s or 1 s left; an earlier ball scores 30;
// - anything else is a wrong daub: 50 off the score and one more wrong daub.
class DaubRule {
public:
    static DaubVerdict Judge(GameController& game, CellData& cell);
};
