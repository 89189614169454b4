#include "core/CardHints.h"

#include <vector>

namespace cardhints {

namespace {

using Cell = std::array<int, 2>;

// The 13 patterns of a card, each as its cells.
const std::vector<std::vector<Cell>>& patterns() {
    static const std::vector<std::vector<Cell>> all = [] {
        std::vector<std::vector<Cell>> list;
        for (int i = 0; i < 5; ++i) {
            std::vector<Cell> row, column;
            for (int k = 0; k < 5; ++k) {
                row.push_back({i, k});
                column.push_back({k, i});
            }
            list.push_back(row);
            list.push_back(column);
        }
        std::vector<Cell> mainDiagonal, antiDiagonal;
        for (int i = 0; i < 5; ++i) {
            mainDiagonal.push_back({i, i});
            antiDiagonal.push_back({i, 4 - i});
        }
        list.push_back(mainDiagonal);
        list.push_back(antiDiagonal);
        list.push_back({{0, 0}, {0, 4}, {4, 0}, {4, 4}});
        return list;
    }();
    return all;
}

bool at(const Marks& marks, const Cell& cell) {
    return marks[static_cast<std::size_t>(cell[0])][static_cast<std::size_t>(cell[1])];
}

} // namespace

Marks OneToGoCells(const Marks& marked) {
    Marks hints{};
    for (const auto& pattern : patterns()) {
        const Cell* open = nullptr;
        int openCount = 0;
        for (const Cell& cell : pattern)
            if (!at(marked, cell)) {
                open = &cell;
                ++openCount;
            }
        if (openCount == 1)
            hints[static_cast<std::size_t>((*open)[0])][static_cast<std::size_t>((*open)[1])] = true;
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
