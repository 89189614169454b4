#pragma once

#include "rules/DaubKind.h"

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
    // The points a wrong daub took from the score ("-N" beside the cell); 0 when the score had
    // none to give.
    int takenPoints = 0;
};

// The game screen's side of a tap on a card cell: it asks the rules' verdict (`JudgeDaub`) with the
// latest ball's value on the play clock, scores it, takes the cell out of its own card's to-daub
// list (whichever card is in view), and tells the game's listeners (the powerup meter and panels,
// the record, the saved game).
class DaubRule {
public:
    static DaubVerdict Judge(GameController& game, CellData& cell);
};
