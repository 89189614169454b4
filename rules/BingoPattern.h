#pragma once

#include <array>
#include <span>
#include <string>

// The patterns a bingo claim scores on a card: the five rows, the five columns, the main diagonal
// (top left to bottom right), the anti-diagonal (top right to bottom left) and the four corners.
enum class PatternKind { Row, Column, MainDiagonal, AntiDiagonal, Corners };

// A card cell as (row, column).
struct CardCell {
    int row = 0;
    int column = 0;
};

struct BingoPattern {
    PatternKind kind = PatternKind::Row;
    int index = 0; // the row or column; 0 for the others
    std::array<CardCell, 5> cellArray{};
    int cellCount = 5; // four for the corners

    constexpr std::span<const CardCell> cells() const {
        return std::span<const CardCell>(cellArray.data(), static_cast<std::size_t>(cellCount));
    }
};

namespace bingo_patterns_detail {

constexpr BingoPattern row(int r) {
    return {PatternKind::Row, r, {{{r, 0}, {r, 1}, {r, 2}, {r, 3}, {r, 4}}}, 5};
}
constexpr BingoPattern column(int c) {
    return {PatternKind::Column, c, {{{0, c}, {1, c}, {2, c}, {3, c}, {4, c}}}, 5};
}

} // namespace bingo_patterns_detail

// The 13 patterns, in the order a claim examines them.
inline constexpr std::array<BingoPattern, 13> BingoPatterns{
    bingo_patterns_detail::row(0),
    bingo_patterns_detail::row(1),
    bingo_patterns_detail::row(2),
    bingo_patterns_detail::row(3),
    bingo_patterns_detail::row(4),
    bingo_patterns_detail::column(0),
    bingo_patterns_detail::column(1),
    bingo_patterns_detail::column(2),
    bingo_patterns_detail::column(3),
    bingo_patterns_detail::column(4),
    BingoPattern{PatternKind::MainDiagonal, 0, {{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}}, 5},
    BingoPattern{PatternKind::AntiDiagonal, 0, {{{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}}, 5},
    BingoPattern{PatternKind::Corners, 0, {{{0, 0}, {0, 4}, {4, 0}, {4, 4}, {}}}, 4},
};

// The debug line of a newly scored pattern: "i=2cleared" (row 2), "j=2cleared" (column 2),
// "diagonally rightcleared", "diagonally leftcleared", "Corners Cleared".
std::string PatternLogLine(const BingoPattern& pattern);
// The pattern as records name it: "row 0" .. "row 4", "column 0" .. "column 4", "main diagonal",
// "anti-diagonal", "corners".
std::string PatternName(const BingoPattern& pattern);
