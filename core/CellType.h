#pragma once

#include "platform/engine/Geometry.h"
#include "rules/Gametype.h"

#include <optional>

// The letter (column) of a number: B = 0 … O = 4.
enum class cellType { B = 0, I = 1, N = 2, G = 3, O = 4 };

// The letter of `number` in a game whose balls run from 1 to `topNumber` (50 or 75): the range is
// cut into five equal runs of `topNumber` / 5 numbers. A number of 0 or less, or above the top,
// has no letter.
constexpr std::optional<cellType> CellTypeOfNumber(int number, int topNumber) {
    if (topNumber < 5 || number <= 0 || number > topNumber)
        return std::nullopt;
    return static_cast<cellType>((number - 1) / (topNumber / 5));
}

// The letter of `number` by the mode's range: 1–75 in the hard modes, 1–50 in the easy modes. A
// value outside the four modes gives no letter.
constexpr std::optional<cellType> CellTypeOfNumber(int number, Gametype mode) {
    if (!IsValidGametype(mode))
        return std::nullopt;
    return CellTypeOfNumber(number, IsHardMode(mode) ? 75 : 50);
}

// The letter as an index 0..4, or none for a value outside the five letters.
constexpr std::optional<int> CellTypeIndex(cellType letter) {
    int index = static_cast<int>(letter);
    if (index < 0 || index > 4)
        return std::nullopt;
    return index;
}

// The letter tints: B blue, I red, N green, G grey, O black, all opaque.
constexpr std::optional<engine::Color> CellTypeTint(cellType letter) {
    switch (letter) {
    case cellType::B:
        return engine::Color{0, 0, 1, 1};
    case cellType::I:
        return engine::Color{1, 0, 0, 1};
    case cellType::N:
        return engine::Color{0, 1, 0, 1};
    case cellType::G:
        return engine::Color{0.5f, 0.5f, 0.5f, 1};
    case cellType::O:
        return engine::Color{0, 0, 0, 1};
    }
    return std::nullopt;
}
