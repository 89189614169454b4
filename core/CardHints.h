#pragma once

#include <array>

// Hints a card gives the player without changing a rule of play: which cells would complete one of
// the card's 13 patterns (`BingoPatterns`) if daubed next, and
// whether a number stands on the card still to be daubed. Pure functions of the card's numbers and
// marks, addressed [row][column].
namespace cardhints {

using Marks = std::array<std::array<bool, 5>, 5>;
using Numbers = std::array<std::array<int, 5>, 5>;

// The cells that are the only unmarked cell of at least one pattern. A pattern already complete
// (scored or not) has no such cell; a pattern missing two cells or more marks none.
Marks OneToGoCells(const Marks& marked);

// True when `number` stands on an unmarked cell of the card.
bool OpenCellHolds(const Numbers& numbers, const Marks& marked, int number);

} // namespace cardhints
