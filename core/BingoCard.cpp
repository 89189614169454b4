/*
 * Tests a card's daubs against a pattern and keeps the record of the patterns already scored.
 * Complete reads the cells' occupied flags, while Scored and RecordScored work on the lists and
 * flags the card refers to, so a pattern can be complete and not yet scored.
 */
#include "core/BingoCard.h"

#include <algorithm>

bool BingoCard::Complete(const BingoPattern& pattern) const {
    const auto cells = pattern.cells();
    return std::all_of(cells.begin(), cells.end(), [&](CardCell at) {
        const CellData* daubed = cell(at);
        return daubed && daubed->occupied;
    });
}

bool BingoCard::Scored(const BingoPattern& pattern) const {
    auto listed = [](const std::vector<int>& list, int index) {
        return std::find(list.begin(), list.end(), index) != list.end();
    };
    switch (pattern.kind) {
    case PatternKind::Row:
        return listed(rowsScored, pattern.index);
    case PatternKind::Column:
        return listed(columnsScored, pattern.index);
    case PatternKind::MainDiagonal:
        return mainDiagonalScored;
    case PatternKind::AntiDiagonal:
        return antiDiagonalScored;
    case PatternKind::Corners:
        return cornersScored;
    }
    return false;
}

// Appends a row or column without looking for a duplicate, so a caller that wants each listed once
// asks Scored first.
void BingoCard::RecordScored(const BingoPattern& pattern) {
    switch (pattern.kind) {
    case PatternKind::Row:
        rowsScored.push_back(pattern.index);
        return;
    case PatternKind::Column:
        columnsScored.push_back(pattern.index);
        return;
    case PatternKind::MainDiagonal:
        mainDiagonalScored = true;
        return;
    case PatternKind::AntiDiagonal:
        antiDiagonalScored = true;
        return;
    case PatternKind::Corners:
        cornersScored = true;
        return;
    }
}
