#pragma once

#include "core/CellData.h"
#include "platform/engine/WeakRef.h"
#include "rules/BingoPattern.h"

#include <array>
#include <vector>

// A 5x5 card addressed [row][column]; column c holds the letter c.
using CardGrid = std::array<std::array<engine::WeakRef<CellData>, 5>, 5>;
using CellList = std::vector<engine::WeakRef<CellData>>;

// One card of the game in play, as a view over the controller's named fields for that card: its
// grid, its cells (all 25, and those still to daub) and the patterns already scored on it. The
// single card and the two dual cards are each one of these (`GameController::Cards`).
struct BingoCard;

// What one card holds; the game controller keeps its cards in an array of these, and its named
// per-card fields are references into it.
struct CardModel {
    CardGrid grid;
    CellList allCells; // all 25 cells, row-major, as authored
    CellList toDaub;   // the cells still to daub
    std::vector<int> rowsScored;
    std::vector<int> columnsScored;
    bool mainDiagonalScored = false;
    bool antiDiagonalScored = false;
    bool cornersScored = false;

    BingoCard view();
};

struct BingoCard {
    CardGrid& grid;
    CellList& allCells; // all 25 cells, row-major, as authored
    CellList& toDaub;   // the cells still to daub (the free centre is never on it)
    std::vector<int>& rowsScored;
    std::vector<int>& columnsScored;
    bool& mainDiagonalScored;
    bool& antiDiagonalScored;
    bool& cornersScored;

    CellData* cell(CardCell at) const {
        return grid[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)].get();
    }
    // Every cell of the pattern is daubed (a missing cell counts as not daubed).
    bool Complete(const BingoPattern& pattern) const;
    bool Scored(const BingoPattern& pattern) const;
    void RecordScored(const BingoPattern& pattern);
};

inline BingoCard CardModel::view() {
    return {grid,         allCells, toDaub, rowsScored, columnsScored, mainDiagonalScored, antiDiagonalScored,
            cornersScored};
}
