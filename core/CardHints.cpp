/*
 * Finds both hints by plain scans of the card, keeping nothing between calls.
 */
#include "core/CardHints.h"

#include "rules/BingoPattern.h"

namespace cardhints {

namespace {

bool at(const Marks& marks, CardCell cell) {
    return marks[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
}

} // namespace

Marks OneToGoCells(const Marks& marked) {
    Marks hints{};
    for (const BingoPattern& pattern : BingoPatterns) {
        CardCell open;
        int openCount = 0;
        for (const CardCell& cell : pattern.cells())
            if (!at(marked, cell)) {
                open = cell;
                ++openCount;
            }
        // `open` holds the last unmarked cell met, so it names the missing cell only at a count of
        // exactly 1. With row cells 0 and 3 unmarked, the count is 2, `open` is cell 3, and
        // nothing is hinted.
        if (openCount == 1)
            hints[static_cast<std::size_t>(open.row)][static_cast<std::size_t>(open.column)] = true;
    }
    return hints;
}

bool OpenCellHolds(const Numbers& numbers, const Marks& marked, int number) {
    for (std::size_t row = 0; row < 5; ++row)
        for (std::size_t column = 0; column < 5; ++column)
            if (numbers[row][column] == number && !marked[row][column])
                return true;
    return false;
}

} // namespace cardhints
