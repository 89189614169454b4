#pragma once

class CellData;
class GameController;

// What a tap on a cell came to, as the cell shows it.
struct DaubVerdict {
    enum class Kind {
        PickedNumber, // only a picked extra-ball number: star mark
        FreeDaub,     // the pending free daub: star mark
        Timely,       // the latest ball while its clock runs: daub mark, points, meter, banner
        Earlier,      // a ball called before the latest: daub mark, 30 points
        Unscored,     // the latest ball before its clock started: daub mark only
        Wrong,        // nothing called or picked: penalty
    };
    Kind kind = Kind::Wrong;
    // A picked extra-ball number matched the cell as well (star mark, 60 points).
    bool picked = false;
    // The points of the daub score pop-up ("+N"); 0 when none is shown.
    int shownPoints = 0;
};

// The one rule that judges a tap on a card cell. It scores the tap, takes the cell out of its
// card's to-daub list, tells the powerups through `GameEvents`, and returns what the cell shows:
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
